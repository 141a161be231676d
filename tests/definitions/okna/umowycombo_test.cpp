// The contract-definition chooser filled for a register's allowed definitions.
#include "definitions/widgetRejestr.h"

#include "fundor/fundor.h"
#include "platform/controls/qorcombo.h"
#include "platform/dao/dao.h"
#include "session/session.h"
#include "support/support.h"

#include <gtest/gtest.h>

namespace {

TEST(UmowyComboWypelnij, OffersWholeAllowedIdsOnly) {
    session::ResetState();
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("firma.db"));
    fundor::CreateCompanyDatabase(path);
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("umowycombo"));
    auto db = ws->OpenDatabase(path, dao::OpenOptions{});
    // Ids 1, 2 and 12 are used so that a listed "12" must not pull in 1 or 2 through shared
    // digits.
    for (int id : {1, 2, 12})
        db->Execute(QStringLiteral("INSERT INTO swumo (Indumo, nazwa, symbol) VALUES (?, ?, ?)"),
                    {id, QStringLiteral("Umowa %1").arg(id), QStringLiteral("U%1").arg(id)});
    // UmowyComboWypelnij takes no database, so the session's database is set before it is called.
    session::UstawBaze({.BazaWorkspace = ws, .BazaDanych = db, .BazaPolaczona = true});

    // Separators can be ";" or ",". The symbol flag shows symbols instead of names, and a
    // non-empty first text comes ahead of the rest. In the "2,12" row, "Umowa 12" comes before
    // "Umowa 2" as text. An empty list gives an empty chooser.
    const struct {
        const char* dozwolone;
        const char* pierwszy;
        bool symbole;
        QStringList teksty;
    } cases[] = {
        {"12", "", false, {QStringLiteral("Umowa 12")}},
        {"1;12", "", true, {QStringLiteral("U1"), QStringLiteral("U12")}},
        {"2,12", "(wszystkie)", false, {QStringLiteral("(wszystkie)"), QStringLiteral("Umowa 12"), QStringLiteral("Umowa 2")}},
        {"", "", false, {}},
    };
    // One chooser is reused for every row, so each fill must replace what the previous one left.
    controls::QorCombo chooser;
    for (const auto& c : cases) {
        definitions::UmowyComboWypelnij(QString::fromLatin1(c.dozwolone), chooser, QString::fromUtf8(c.pierwszy), c.symbole);
        QStringList teksty;
        for (int i = 0; i < chooser.ListCount(); ++i) {
            chooser.setListIndex(i);
            teksty << chooser.Text();
        }
        EXPECT_EQ(teksty, c.teksty) << c.dozwolone;
    }
    // The session is cleared before its workspace is closed.
    session::ResetState();
    ws->Close();
}

}  // namespace
