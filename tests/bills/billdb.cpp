/*
 * Sets up each bill database test and gives it helpers. SetUp clears core and session state, fixes
 * the Polish locale, installs a scripted user whose clock reads 20 June 2024 10:00, and collects
 * the tags of reported errors. It then logs user AD in, builds the demo company in a temporary
 * directory, connects to it, and makes its lowest register current with automatic, editable
 * numbering; TearDown undoes all of this. The helpers write contracts and bills with plain SQL and
 * read single values. NowyRachunek builds a new bill through the shared calculation calc_, whose
 * parameters SetUp sets once.
 */
#include "billdb.h"

#include "bills/warunki.h"
#include "core/database.h"
#include "core/state.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"
#include "definitions/numeracja.h"
#include "fundor/fundor.h"
#include "session/session.h"
#include "support/login.h"

#include <QLocale>

namespace billtest {

void BillDbTest::SetUp() {
    core::ResetState();
    session::ResetState();
    // The default locale is fixed to Polish so that anything formatted through QLocale reads the
    // same on every machine; TearDown puts the system locale back.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    user_ = std::make_shared<ui::ScriptedResponder>();
    // This is the clock the code reads through the UI. 20 June 2024 is also NowyRachunek's default
    // date and the paid date the save tests expect.
    user_->setNow(QDateTime(QDate(2024, 6, 20), QTime(10, 0)));
    // The responder that was installed is kept so TearDown can reinstall it.
    previousUi_ = ui::install(user_);
    // Only the tag is kept; the tests assert that errors_ stays empty.
    core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo&) { errors_.append(tag); });
    // Bills saved by this user carry Indoso "AD", which the save tests check.
    testsupport::Zaloguj(QStringLiteral("AD"), QStringLiteral("E+W"));
    const QString path = dir_.file(QStringLiteral("firma.db"));
    fundor::AddDemoData(path, QString(), QDate(2024, 6, 15));
    // ASSERT stops SetUp here, so a test body never runs without a database.
    ASSERT_TRUE(core::BaseConnect(path, QString()));
    // Wartosc returns Null on an empty table, which toLongLong turns into 0.
    rejestr_ = qint32(Wartosc(QStringLiteral("SELECT MIN(Indrum) FROM swrum")).toLongLong());
    session::UstawRejestr({.RejestrId = rejestr_, .RejestrNumAuto = true, .RejestrNumEdycja = true});
    // Set once; NowyRachunek reuses these parameters for every bill it loads.
    calc_.setParams({dao::Currency::fromInteger(200), false});
}

// Disconnects before dropping the error observer and the scripted UI, so anything reported while
// closing still reaches this test's observer.
void BillDbTest::TearDown() {
    core::BaseDisconnect();
    core::SetErrorObserver(nullptr);
    ui::install(previousUi_);
    core::ResetState();
    session::ResetState();
    dao::DBEngine::CloseAllWorkspaces();
    QLocale::setDefault(QLocale::system());
}

// Requires a connected session: it dereferences the session's database pointer without a check.
dao::Database& BillDbTest::db() { return *session::state().BazaDanych; }
// Shares ownership of the same database, which is the form ZapiszRachunek takes it in.
std::shared_ptr<dao::Database> BillDbTest::baza() { return session::state().BazaDanych; }

// OFFSET counts from 0 in Indbio order; past the last contractor Wartosc gives Null and the result
// is 0.
qint64 BillDbTest::zleceniobiorca(int n) {
    return Wartosc(QStringLiteral("SELECT Indbio FROM swbio ORDER BY Indbio LIMIT 1 OFFSET ?"), {n}).toLongLong();
}

// An unknown symbol gives Null and so 0; formaPlatnosci below behaves the same for an unknown
// name.
qint64 BillDbTest::definicja(const QString& symbol) {
    return Wartosc(QStringLiteral("SELECT Indumo FROM swumo WHERE symbol = ?"), {symbol}).toLongLong();
}

qint64 BillDbTest::formaPlatnosci(const QString& nazwa) {
    return Wartosc(QStringLiteral("SELECT Indfpl FROM swfpl WHERE nazwa = ?"), {nazwa}).toLongLong();
}

// Inserted straight into umumo with no checks. A zero indumo or indbio takes the UZ definition or
// the first contractor, and an empty kwota stores NULL. The period runs from data to data + 29
// days (1 June to 30 June), month and year come from data, and wskzam 0 leaves the contract open.
void BillDbTest::Umowa(const Kontrakt& k) {
    db().Execute(QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, Przedmiot, Dataod, "
                                "Datado, Indfpl, Dniplat, Adrbio, miesiac, rok, wskzam) "
                                "VALUES (?, ?, ?, ?, ?, ?, 'Projekt elewacji', ?, ?, ?, ?, '02-797 Warszawa Polna 1', ?, ?, 0)"),
                 {rejestr_, k.numer, k.data.startOfDay(), k.indumo ? k.indumo : definicja(QStringLiteral("UZ")),
                  k.kwota.isEmpty() ? dao::Null() : QVariant::fromValue(dao::Currency::fromText(k.kwota)),
                  k.indbio ? k.indbio : zleceniobiorca(), k.data.startOfDay(), k.data.addDays(29).startOfDay(),
                  k.indfpl, k.dni, k.data.month(), k.data.year()});
}

// The net amount is set equal to the gross; zamkniety stores -1 in wskzam, otherwise 0.
void BillDbTest::Rachunek(const QString& numer, const QString& numumo, const QString& kwota, const QDate& data,
                          bool zamkniety) {
    db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, WartNetto, PIT, "
                                "miesiac, Rok, wskzam) VALUES (?, ?, ?, 'RACH', ?, ?, ?, 'PIT-4', ?, ?, ?)"),
                 {rejestr_, numer, data.startOfDay(), numumo, QVariant::fromValue(dao::Currency::fromText(kwota)),
                  QVariant::fromValue(dao::Currency::fromText(kwota)), data.month(), data.year(), zamkniety ? -1 : 0});
}

int BillDbTest::Ile(const QString& sql, const dao::Params& params) { return Wartosc(sql, params).toInt(); }

// Reads column 0 of the first row, or Null when there is none, and closes the recordset before
// returning.
dao::Value BillDbTest::Wartosc(const QString& sql, const dao::Params& params) {
    auto rs = db().OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    const dao::Value v = rs->IsEOF() ? dao::Null() : rs->Get(0);
    rs->Close();
    return v;
}

// The number is drawn first because UmowaWczytaj takes it. The year is set before the terms are
// loaded, the same order LoadNewBill uses. d.kalkulacja is a copy of calc_'s state, so a test that
// changes calc_ afterwards must copy it again.
bills::DaneRachunku BillDbTest::NowyRachunek(const QString& numumo, const QDate& data) {
    bills::DaneRachunku d;
    d.data = data;
    d.numer = definitions::NumerNastepny(db(), definitions::kRachunki, rejestr_, data);
    const bills::UmowaRachunku u = bills::UmowaWczytaj(db(), rejestr_, numumo, d.numer);
    bills::UmowaDoRachunku(u, numumo, d);
    calc_.setYear(data.year());
    calc_.loadContractTerms(u.terms);
    d.kalkulacja = calc_.state();
    return d;
}

// true tells the save the form was changed; false gives Niezmieniony. An empty poprzedni saves a
// new bill, while a number saves a correction of that bill.
bills::WynikZapisu BillDbTest::Zapisz(bills::DaneRachunku& d, const QString& poprzedni) {
    return bills::ZapiszRachunek(baza(), d, true, poprzedni, QStringLiteral("Rachunek [Nowy]"));
}

QStringList BillDbTest::Komunikaty() const {
    QStringList t;
    for (const ui::Message& m : user_->messages()) t.append(m.text);
    return t;
}

// True only for exactly one message that equals one of the three read busy texts.
bool BillDbTest::OdczytZajety(const QStringList& powiedziane) {
    return powiedziane.size() == 1 && (powiedziane[0] == core::BusyReadText(core::Odczyt::Dane) ||
                                       powiedziane[0] == core::BusyReadText(core::Odczyt::Okno) ||
                                       powiedziane[0] == core::BusyReadText(core::Odczyt::Wydruk));
}

// Looks only at waits and messages after the given counts. The last message's icon and title are
// checked only when a message arrived.
void BillDbTest::ZajetyPowiedzianyRaz(qsizetype komunikaty, qsizetype czekania, const QString& czekanie,
                                      const QString& ostrzezenie) const {
    EXPECT_EQ(user_->waits().mid(czekania).join(u'|').toStdString(), czekanie.toStdString());
    if (ostrzezenie.isEmpty())
        EXPECT_TRUE(OdczytZajety(Komunikaty().mid(komunikaty))) << Komunikaty().mid(komunikaty).join(u'|').toStdString();
    else
        EXPECT_EQ(Komunikaty().mid(komunikaty).join(u'|').toStdString(), ostrzezenie.toStdString());
    if (user_->messages().size() > komunikaty) {
        EXPECT_EQ(user_->messages().last().icon, ui::Icon::Warning);
        EXPECT_EQ(user_->messages().last().title.toStdString(), ui::AppTitle().toStdString());
    }
    EXPECT_TRUE(errors_.isEmpty()) << "never an error report: " << errors_.join(u'|').toStdString();
}

}  // namespace billtest
