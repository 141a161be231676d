// The register access dialog, headless: the lists it shows and stores, and the exclusion list the
// register selector and the saves read.
#include "databases/fixture.h"

#include "core/database.h"
#include "core/shell.h"
#include "databases/dlgBazaDostep.h"
#include "databases/dostep.h"
#include "definitions/widgetRejestr.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorparam.h"
#include "session/rejestry.h"
#include "support/login.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

using namespace databases;

namespace dbtest {
namespace {

class DostepTest : public DatabasesTest {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = database(QStringLiteral("firma.db"));
        // Ids of different lengths, named so that the name order differs from the id order.
        for (const auto& [id, nazwa] : {std::pair{1, "C rejestr"}, {11, "A rejestr"}, {21, "B rejestr"}})
            exec(path_, QStringLiteral("INSERT INTO swrum (Indrum, nazwa) VALUES (?, ?)"), {id, QString::fromLatin1(nazwa)});
        ASSERT_TRUE(core::BaseConnect(path_, QString()));
        testsupport::Zaloguj(QStringLiteral("AD"), QStringLiteral("E+W"), false, true);
    }
    QString par(const QString& key) {
        return one(path_, QStringLiteral("SELECT ifnull(wartosc, '') || '|' FROM dbpar WHERE Indpar = ?"), {key});
    }
    // Sets the access of each row (in grid order) and presses a button.
    void ustaw(dlgBazaDostep& d, const QList<QVariant>& kody) {
        for (int i = 0; i < kody.size(); ++i) {
            d.parDostep->setRow(i + 1);
            d.parDostep->setValue(kody[i]);
        }
    }

    QString path_;
};

TEST_F(DostepTest, TheGridShowsAndStoresEachRegistersAccessByName) {
    {
        dlgBazaDostep d;
        d.Odczyt(QStringLiteral("QV"), QStringLiteral("JK"), QStringLiteral("JK\tKowalski Jan"));
        EXPECT_EQ(d.txtUser->text(), QStringLiteral("Kowalski Jan"));
        ASSERT_EQ(d.parDostep->Rows(), 4);
        d.parDostep->setRow(1);
        EXPECT_EQ(d.parDostep->Caption(), QStringLiteral("Umowy / A rejestr"));
        EXPECT_EQ(par(QStringLiteral("UPRJKswrum")), QStringLiteral("|")) << "a missing key is stored empty";
        d.show();
        ustaw(d, {QStringLiteral("e"), QStringLiteral("x"), QStringLiteral("p")});  // 11, 21, 1
        d.cmbOk->click();
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(par(QStringLiteral("UPRJKswrum")), QStringLiteral("11e,1p,|"));
    EXPECT_EQ(par(QStringLiteral("WYKJKswrum")), QStringLiteral("21,|"));

    // Shown again as stored; register 1 never takes the entries of 11 or 21.
    {
        dlgBazaDostep d;
        d.Odczyt(QStringLiteral("QV"), QStringLiteral("JK"), QStringLiteral("JK(A)\tKowalski Jan"));
        EXPECT_EQ(d.txtUser->text(), QStringLiteral("Kowalski Jan"));
        QStringList kody;
        for (int row = 1; row < d.parDostep->Rows(); ++row) {
            d.parDostep->setRow(row);
            kody << d.parDostep->Value().toString();
        }
        EXPECT_EQ(kody, (QStringList{QStringLiteral("e"), QStringLiteral("x"), QStringLiteral("p")}));
        // Brak back to the rights level, Edycja to Brak; Anuluj first stores nothing.
        d.show();
        ustaw(d, {QStringLiteral("x"), QVariant(), QStringLiteral("p")});
        d.cbAnuluj->click();
    }
    EXPECT_EQ(par(QStringLiteral("WYKJKswrum")), QStringLiteral("21,|"));
    {
        dlgBazaDostep d;
        d.Odczyt(QStringLiteral("QV"), QStringLiteral("JK"), QStringLiteral("JK\tKowalski Jan"));
        d.show();
        ustaw(d, {QStringLiteral("x"), QVariant(), QStringLiteral("p")});
        d.cmbOk->click();
    }
    EXPECT_EQ(par(QStringLiteral("UPRJKswrum")), QStringLiteral("1p,|"));
    EXPECT_EQ(par(QStringLiteral("WYKJKswrum")), QStringLiteral("11,|"));

    // What the selector and the saves of that user read.
    auto db = open(path_);
    EXPECT_EQ(core::WykluczeniaLista(*db, QStringLiteral("JK"), QStringLiteral("swrum")), (QList<qint64>{11}));
    testsupport::Zaloguj(QStringLiteral("JK"), QStringLiteral("E+W"));
    frame_->bindSelectors(session::state().BazaDanych);
    definitions::RejestrComboFill();
    QStringList offered;
    for (const controls::Entry& e : frame_->cmbUmRejestr->entries()) offered << e.text;
    EXPECT_EQ(offered, (QStringList{QStringLiteral("B rejestr"), QStringLiteral("C rejestr")})) << "11 is excluded";
    EXPECT_FALSE(session::MozeEdytowacRejestr(11));
    EXPECT_FALSE(session::MozeEdytowacRejestr(1));
    EXPECT_TRUE(session::MozeEdytowacRejestr(21));
}

TEST_F(DostepTest, AListTooLongForItsValueIsRefused) {
    // 100 entries "1000," and one "10,": 503 characters, counted in the form the number takes.
    QList<RejestrDostepu> rejestry{{10, QString(), QStringLiteral("x")}};
    for (int id = 1000; id < 1100; ++id) rejestry.append({id, QString(), QStringLiteral("x")});
    responder_->queueMessage(ui::Answer::Ok);
    auto db = session::state().BazaDanych;
    EXPECT_FALSE(DostepZapisz(*db, QStringLiteral("JK"), rejestry));
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts().first().startsWith(
        QStringLiteral("Lista dostępu do rejestrów jest za długa (503 znaki, najwięcej 255).")))
        << messageTexts().first().toStdString();
    EXPECT_EQ(par(QStringLiteral("WYKJKswrum")), QString()) << "nothing stored";
}

}  // namespace
}  // namespace dbtest
