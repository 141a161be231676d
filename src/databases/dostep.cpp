/*
 * Reads and stores a user's access to each contract register. DostepOdczyt joins the two dbpar
 * lists with the registers of swrum and gives one access code per register. DostepListy turns the
 * codes back into the two list texts. DostepZapisz writes those texts when they fit and when the
 * stored lists match the state taken at the read.
 */
#include "databases/dostep.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/wyliczenie.h"
#include "core/zmieniony.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"
#include "session/rejestry.h"
#include "session/rights.h"

namespace databases {

QList<RejestrDostepu> DostepOdczyt(dao::Database& db, const QString& user, core::BaseParStan* stan) {
    const QString upr = core::BaseParValue(db, session::KluczUpr(user), QString());
    const QString wyk = core::BaseParValue(db, session::KluczWyk(user), QString());
    // The stored lists are captured so that DostepZapisz can tell whether another user changed
    // them since.
    if (stan) *stan = core::BaseParStanCzytaj(db, {session::KluczUpr(user), session::KluczWyk(user)});
    QList<RejestrDostepu> rejestry;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT indrum, 'Umowy / ' || nazwa FROM swrum ORDER BY nazwa"),
                               dao::RecordsetType::Snapshot);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        RejestrDostepu r;
        r.id = rs->Get(0).toLongLong();
        r.podpis = core::RstToText(*rs, 1);
        // WgUprawnien leaves the code empty: the register then follows the rights level.
        switch (session::DostepZList(upr, wyk, r.id)) {
        case session::Dostep::WgUprawnien: break;
        case session::Dostep::Podglad: r.kod = QStringLiteral("p"); break;
        case session::Dostep::Edycja: r.kod = QStringLiteral("e"); break;
        case session::Dostep::Brak: r.kod = QStringLiteral("x"); break;
        }
        rejestry.append(r);
    }
    rs->Close();
    return rejestry;
}

// Rows (3,"e"), (5,"x"), (12,"p"), (7,"") give upr "3e,12p," and wyk "5,"; a register with an
// empty code is in neither list.
ListyDostepu DostepListy(const QList<RejestrDostepu>& rejestry) {
    ListyDostepu l;
    for (const RejestrDostepu& r : rejestry) {
        if (r.kod == QLatin1String("x")) l.wyk += QString::number(r.id) + QLatin1Char(',');
        else if (r.kod == QLatin1String("e") || r.kod == QLatin1String("p"))
            l.upr += QString::number(r.id) + r.kod + QLatin1Char(',');
    }
    return l;
}

bool DostepZapisz(dao::Database& db, const QString& user, const QList<RejestrDostepu>& rejestry, QObject* owner,
                  core::BaseParStan* stan) {
    const dao::ReadsBeforeWrite przedZapisem;
    if (!session::SprawdzAdministratora()) return false;
    // With no registers listed nothing is written, and that counts as success.
    if (rejestry.isEmpty()) return true;
    const ListyDostepu l = DostepListy(rejestry);
    // A cut list could end inside an entry and give a register another's access.
    const qsizetype dlugosc = qMax(l.upr.size(), l.wyk.size());
    if (dlugosc > kDostepListaMax) {
        ui::MsgBox(kDostepZaDlugo.arg(core::Liczebnie(dlugosc, core::kZnaki)).arg(kDostepListaMax), ui::Buttons::Ok,
                   ui::Icon::Warning, QString(), 1, owner);
        return false;
    }
    // Both lists or neither (reported by BaseParSave).
    return core::BaseParSave(db, {{session::KluczUpr(user), l.upr}, {session::KluczWyk(user), l.wyk}}, stan,
                             core::ZmienionyPrzezInnego(kDostepTytul));
}

}  // namespace databases
