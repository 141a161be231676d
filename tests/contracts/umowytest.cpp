/*
 * Builds the fixture the contract suites share on top of the contractor fixture. SetUp reads the
 * ids of the lowest register, the "UZ" and "UD" definitions and the lowest contractor, and it must
 * do so before Numeracja, which writes them into the session register. The helpers then build a
 * complete form, or insert contracts and bills straight into the tables, which bypasses every save
 * check.
 */
#include "umowytest.h"

#include "session/session.h"

namespace umowytest {

void UmowyTest::SetUp() {
    ContractorsTest::SetUp();
    // min() picks the lowest register id, and every helper below writes into that register.
    rejestr_ = Wartosc(QStringLiteral("SELECT min(Indrum) FROM swrum")).toInt();
    zlecenie_ = Wartosc(QStringLiteral("SELECT Indumo FROM swumo WHERE symbol = 'UZ'")).toInt();
    dzielo_ = Wartosc(QStringLiteral("SELECT Indumo FROM swumo WHERE symbol = 'UD'")).toInt();
    biorca_ = Wartosc(QStringLiteral("SELECT min(Indbio) FROM swbio")).toInt();
    session::Uzytkownik u;
    u.UzytkownikId = QStringLiteral("AD");
    u.UzytkownikNazwa = QStringLiteral("Jan Tester");
    u.UzytkownikPoziom = QStringLiteral("E+W");
    session::Zaloguj(u);
    Numeracja(true, false);
    // June 2024 matches every date Pola fills in, so the default form falls inside the session's
    // month.
    session::UstawOkres({6, 2024});
}

void UmowyTest::Numeracja(bool automat, bool edycja) {
    // The switches are stored as -1 for on and 0 for off, the same way Umowa stores wskzam.
    db().Execute(QStringLiteral("UPDATE swrum SET NumAuto = ?, NumEdycja = ? WHERE Indrum = ?"),
                 {automat ? -1 : 0, edycja ? -1 : 0, rejestr_});
    session::Rejestr r;
    r.RejestrId = rejestr_;
    r.RejestrNazwa = QStringLiteral("Umowy cywilnoprawne");
    // The register's documents are the two definition ids joined by ';'. For example, ids 3 and 4
    // give "3;4".
    r.RejestrDokumenty = QStringLiteral("%1;%2").arg(zlecenie_).arg(dzielo_);
    r.RejestrNumAuto = automat;
    r.RejestrNumEdycja = edycja;
    session::UstawRejestr(r);
}

contracts::PolaUmowy UmowyTest::Pola(const QString& numer) {
    contracts::PolaUmowy p;
    p.numer = numer;
    p.data = QDate(2024, 6, 10);
    p.dataTekst = QStringLiteral("2024-06-10");
    p.dataod = QDate(2024, 6, 10);
    p.dataodTekst = QStringLiteral("2024-06-10");
    p.datado = QDate(2024, 6, 30);
    p.datadoTekst = QStringLiteral("2024-06-30");
    p.wartBrutto = dao::Currency::fromInteger(1000);
    p.wartBruttoTekst = QStringLiteral("1 000,00");
    p.przedmiot = QStringLiteral("Projekt wnętrza");
    p.obowiazki = QStringLiteral("Udostępnienie planów");
    p.indumo = zlecenie_;
    p.indfpl = Wartosc(QStringLiteral("SELECT Indfpl FROM swfpl WHERE nazwa = 'Przelew'")).toInt();
    p.fplTekst = QStringLiteral("Przelew");
    p.dni = QStringLiteral("14");
    // Payment is due 14 days (dni) after datado: 30.06.2024 + 14 = 14.07.2024.
    p.terplat = QStringLiteral("14.07.2024");
    p.uwagi = QStringLiteral("Bez uwag");
    p.indbio = biorca_;
    p.nazbio = QStringLiteral("Kowalska Anna");
    p.adrbio = QStringLiteral("02-786 Warszawa Lanciego 9/41");
    return p;
}

void UmowyTest::Umowa(const QString& numer, const QDate& data, const QString& przedmiot, bool zamknieta) {
    // miesiac and rok come from the date, the amount is always 1000, and no author (Indoso) is
    // set, so tests that need one set it themselves.
    db().Execute(QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, miesiac, rok, "
                                "Przedmiot, wskzam) VALUES (?, ?, ?, ?, 1000, ?, ?, ?, ?, ?)"),
                 {rejestr_, numer, data, zlecenie_, biorca_, data.month(), data.year(), przedmiot, zamknieta ? -1 : 0});
}

void UmowyTest::Rachunek(const QString& numer, const QString& numumo, double kwota) {
    // A bill links to its contract only by numumo. kwota is a double so tests can store half
    // grosze such as 300.005.
    db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, miesiac, "
                                "Rok) VALUES (?, ?, '2024-06-20', 'UZ', ?, ?, 'PIT-11', 6, 2024)"),
                 {rejestr_, numer, numumo, kwota});
}

}  // namespace umowytest
