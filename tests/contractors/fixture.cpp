/*
 * Prepares each contractor test and gives it small helpers for reading and seeding the database.
 * SetUp resets the core, session, contractors, lists and main-window state, puts a scripted
 * responder in place of the real user interface, records the tag of every reported error, logs in
 * with the fixture's rights and opens a fresh demo database. TearDown deletes the windows first,
 * then disconnects and restores the responder and the locale. Grupa, Umowa and Ile read through
 * Wartosc, which returns the first column of the first row.
 */
#include "fixture.h"

#include "contractors/state.h"
#include "contractors/widgetCommands.h"
#include "core/database.h"
#include "core/forms.h"
#include "core/settings.h"
#include "core/state.h"
#include "fundor/fundor.h"
#include "lists/services.h"
#include "mainwindow/commands.h"
#include "mainwindow/hooks.h"
#include "mainwindow/state.h"
#include "session/rights.h"
#include "session/session.h"
#include "support/login.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

namespace ctest {

void ContractorsTest::SetUp() {
    core::ResetState();
    session::ResetState();
    contractors::ResetState();
    lists::ResetState();
    lists::state().screenWidthOverride = 1024;
    mainwindow::ResetState();
    mainwindow::ResetHooks();
    mainwindow::ResetCommands();
    // Sets a Polish locale, so dates and numbers are formatted and parsed the way the tests type
    // and compare them, for instance 14.03.1985.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    ui::SetAppTitle(QStringLiteral("Zelmor"));
    user_ = std::make_shared<ui::ScriptedResponder>();
    previousUi_ = ui::install(user_);
    // The lambda captures this, so TearDown clears the observer before the fixture is destroyed.
    core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo&) { errors_.append(tag); });
    core::RegPakietKeyCreate();
    core::RegPakietKeyOpen();

    // Logs in with the default rights E+W, not read-only. A test that calls Uprawnienia later logs
    // in again.
    Uprawnienia(poziom_, tylkoOdczyt_);

    path_ = dir_.file(QStringLiteral("firma.db"));
    // Each test gets its own file in the temporary directory, filled with the demo data as of
    // 2024-06-15. A failed connect is a fatal failure in SetUp, so the test body does not run.
    fundor::AddDemoData(path_, QString(), QDate(2024, 6, 15));
    ASSERT_TRUE(core::BaseConnect(path_, QString()));
}

void ContractorsTest::TearDown() {
    // A QPointer is null when its window was already destroyed, so only live windows are deleted.
    for (const QPointer<QWidget>& w : windows_)
        if (w) delete w.data();
    windows_.clear();
    // The program's windows a test left open (a window may own another, so each is checked again).
    QList<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QByteArray name(w->metaObject()->className());
        if (name.startsWith("dok") || name.startsWith("daj") || name.startsWith("slo") || name.startsWith("kar"))
            left.append(w);
    }
    for (const QPointer<QWidget>& w : left)
        if (w) delete w.data();
    // Runs pending deleteLater calls while the database is still connected, before the disconnect
    // below.
    Events();
    core::BaseDisconnect();
    core::SetErrorObserver(nullptr);
    ui::install(previousUi_);
    core::ResetState();
    session::ResetState();
    contractors::ResetState();
    mainwindow::ResetHooks();
    mainwindow::ResetCommands();
    dao::DBEngine::CloseAllWorkspaces();
    QLocale::setDefault(QLocale::system());
}

dao::Database& ContractorsTest::db() { return *session::state().BazaDanych; }

std::shared_ptr<dao::Database> ContractorsTest::baza() { return session::state().BazaDanych; }

qint64 ContractorsTest::Grupa(const QString& nazwa) {
    return Wartosc(QStringLiteral("SELECT Indgzb FROM swgzb WHERE nazwa = ?"), {nazwa}).toLongLong();
}

// Stores empty optional strings as NULL rather than as empty text, and marks the row active with
// -1. The new key is narrowed to qint32.
qint32 ContractorsTest::Dodaj(const QString& nazwisko, const QString& imie, qint64 grupa, const QString& nip,
                              const QString& miejscowosc) {
    db().Execute(QStringLiteral("INSERT INTO swbio (Nazwisko, Imie, Indgzb, NIP, Miejscowosc, Aktywny) "
                                "VALUES (?, ?, ?, ?, ?, -1)"),
                 {nazwisko, imie.isEmpty() ? dao::Value() : dao::Value(imie), grupa,
                  nip.isEmpty() ? dao::Value() : dao::Value(nip),
                  miejscowosc.isEmpty() ? dao::Value() : dao::Value(miejscowosc)});
    return qint32(db().LastInsertId());
}

// Uses the lowest Indrum of swrum and the lowest Indumo of swumo, and numbers the contract after
// the contractor: Indbio 7 gives U/7.
void ContractorsTest::Umowa(qint32 indbio) {
    const qint64 rejestr = Wartosc(QStringLiteral("SELECT min(Indrum) FROM swrum")).toLongLong();
    const qint64 definicja = Wartosc(QStringLiteral("SELECT min(Indumo) FROM swumo")).toLongLong();
    db().Execute(QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, miesiac, rok) "
                                "VALUES (?, ?, '2024-06-01', ?, 1000, ?, 6, 2024)"),
                 {rejestr, QStringLiteral("U/%1").arg(indbio), definicja, indbio});
}

// Counts the rows of any query by wrapping it, so SELECT * FROM swbio becomes SELECT count(*) FROM
// (SELECT * FROM swbio). The query must be a single SELECT without a trailing semicolon.
int ContractorsTest::Ile(const QString& sql, const dao::Params& params) {
    return Wartosc(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(")"), params).toInt();
}

// An empty result gives a default dao::Value, which the tests treat as null. The recordset is
// closed before the value is returned.
dao::Value ContractorsTest::Wartosc(const QString& sql, const dao::Params& params) {
    auto rs = db().OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    const dao::Value v = rs->IsEOF() ? dao::Value() : rs->Get(0);
    rs->Close();
    return v;
}

void ContractorsTest::Uprawnienia(const QString& poziom, bool tylkoOdczyt) {
    poziom_ = poziom;
    tylkoOdczyt_ = tylkoOdczyt;
    testsupport::Zaloguj(QStringLiteral("AD"), poziom, tylkoOdczyt);
}

void ContractorsTest::Events() {
    // Runs three rounds, because an event handled in one round may post further events or
    // deletions.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        // processEvents alone does not run deferred deletes outside a running event loop, so they
        // are dispatched explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void ContractorsTest::Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &release);
    // The modifier keys are let go too, so the keyboard state does not stay pressed.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

QStringList ContractorsTest::Pytania() const {
    QStringList out;
    // Collects every message the scripted responder recorded since SetUp installed it, in order.
    for (const ui::Message& m : user_->messages()) out << m.text;
    return out;
}

}  // namespace ctest
