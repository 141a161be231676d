// The register windows over a demo company database (two contract definitions, one register, the
// periods of 2023 and 2024) with the real main window and the program's wiring, headless.
#pragma once

#include "app/assembly.h"
#include "core/errorshow.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "definitions/widgetRejestr.h"
#include "fundor/fundor.h"
#include "mainwindow/commands.h"
#include "mainwindow/hooks.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/state.h"
#include "platform/controls/qorcombo.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"
#include "session/session.h"
#include "support/login.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

// googletest uses this overload to print QString values as quoted text in failed assertions.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace regtest {

// An open list or document window as the register changes reach it: it notes what it was told.
class OknoListy : public QWidget {
    Q_OBJECT

public:
    // Registers under its object name so that FormFind and register broadcasts can reach it. The
    // destructor unregisters it so no stale entry outlives it.
    explicit OknoListy(const QString& nazwa) {
        setObjectName(nazwa);
        core::FormRegister(this);
    }
    ~OknoListy() override { core::FormUnregister(this); }
    QStringList wywolania;
    // Q_INVOKABLE makes these callable by name through the meta-object system, which is why the
    // class needs moc.
    Q_INVOKABLE void RejestrChange() { wywolania << QStringLiteral("RejestrChange"); }
    // The arguments are ignored; only the fact of the call is recorded.
    Q_INVOKABLE void KarRefresh(bool, const QString&, const QString&, const QString&, const QString&) {
        wywolania << QStringLiteral("KarRefresh");
    }
};

class RejestrOknaTest : public ::testing::Test {
protected:
    // Core, session and main-window state, hooks and commands are all reset first, so nothing from
    // an earlier test carries over. The error observer collects tags into errors_. Demo data is
    // dated 2024-05-15, and wiring is assembled once the session database is set.
    // UstawOkresRejestr runs before RejestrId is read.
    void SetUp() override {
        core::ResetState();
        session::ResetState();
        mainwindow::ResetState();
        mainwindow::ResetHooks();
        mainwindow::ResetCommands();
        user_ = std::make_shared<ui::ScriptedResponder>();
        previous_ = ui::install(user_);
        core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo&) { errors_.append(tag); });
        core::RegPakietKeyCreate();
        core::RegPakietKeyOpen();
        const QString path = dir_.file(QStringLiteral("firma.db"));
        fundor::AddDemoData(path, QString(), QDate(2024, 5, 15));
        ws_ = dao::DBEngine::CreateWorkspace(QStringLiteral("rejestry"));
        db_ = ws_->OpenDatabase(path, dao::OpenOptions{});
        session::UstawBaze({.BazaWorkspace = ws_, .BazaDanych = db_, .BazaPolaczona = true});
        app::Assemble();
        testsupport::Zaloguj(QStringLiteral("T1"), QStringLiteral("E+W"));
        mdi_ = std::make_unique<mdiMenu>();
        definitions::UstawOkresRejestr();
        rejestr_ = session::state().RejestrId;
        // MIN and MAX pick the two contract definitions of the demo data.
        umowa1_ = liczba(QStringLiteral("SELECT MIN(Indumo) FROM swumo"));
        umowa2_ = liczba(QStringLiteral("SELECT MAX(Indumo) FROM swumo"));
        zleceniobiorca_ = liczba(QStringLiteral("SELECT MIN(Indbio) FROM swbio"));
    }
    // Closes every delete-on-close top-level window except the main window and runs their
    // deletions. Only then are the main window, session and workspace torn down, in that order.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != mdi_.get() && w->testAttribute(Qt::WA_DeleteOnClose)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mdi_.reset();
        session::ResetState();
        ws_->Close();
        core::SetErrorObserver(nullptr);
        ui::install(previous_);
        core::ResetState();
        mainwindow::ResetHooks();
        mainwindow::ResetCommands();
    }

    // Returns -1 when there is no row; a COUNT query always returns a row.
    qint64 liczba(const QString& sql, const dao::Params& p = {}) {
        auto rs = db_->OpenRecordset(sql, dao::RecordsetType::ForwardOnly, p);
        const qint64 v = rs->IsEOF() ? -1 : rs->Get(0).toLongLong();
        rs->Close();
        return v;
    }
    QString tekst(const QString& sql, const dao::Params& p = {}) {
        auto rs = db_->OpenRecordset(sql, dao::RecordsetType::ForwardOnly, p);
        const QString v = rs->IsEOF() ? QStringLiteral("<none>") : rs->Get(0).toString();
        rs->Close();
        return v;
    }
    // The whole register row as one text, to see that nothing was written.
    QString wiersz(qint32 id) {
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM swrum WHERE Indrum = ?"), dao::RecordsetType::ForwardOnly, {id});
        QStringList v;
        if (!rs->IsEOF())
            for (int i = 0; i < rs->FieldCount(); ++i) v << rs->Get(i).toString();
        rs->Close();
        return v.join(QLatin1Char('|'));
    }
    // The new register holds umowa1_ as its document list, with automatic numbering on and number
    // editing off. It returns the new row id.
    qint32 dodajRejestr(const QString& nazwa, const QString& szablon, bool miesieczna = false) {
        db_->Execute(QStringLiteral("INSERT INTO swrum (nazwa, Dokumenty, NumAuto, NumEdycja, NumSzablon, NumMiesieczna, "
                                    "UmoRep) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {nazwa, QStringLiteral("%1").arg(umowa1_), true, false, szablon, miesieczna, QString()});
        return qint32(db_->LastInsertId());
    }
    // miesiac and rok are taken from the date, so a document falls in the period of its date.
    void umowa(qint32 indrum, const QString& numer, const QDate& data, bool zamknieta = false) {
        db_->Execute(QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, miesiac, rok, wskzam) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {indrum, numer, data, umowa1_, 100.0, zleceniobiorca_, data.month(), data.year(), zamknieta});
    }
    void rachunek(qint32 indrum, const QString& numer, const QString& numumo, const QDate& data) {
        db_->Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, miesiac, Rok) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {indrum, numer, data, QStringLiteral("R"), numumo, 100.0, QStringLiteral("PIT-4"), data.month(),
                      data.year()});
    }
    // Runs `krok` on the modal window of class T once it is up (it waits up to two seconds).
    template <class T>
    static void gdyOkno(std::function<void(T*)> krok, int proby = 200) {
        // Tries every 10 ms, up to proby more times: 200 tries make about two seconds. If no modal
        // T appears, krok never runs.
        QTimer::singleShot(10, [krok, proby] {
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                krok(w);
                return;
            }
            if (proby > 0) gdyOkno<T>(krok, proby - 1);
        });
    }
    static void kliknij(QWidget* okno, const char* nazwa) {
        okno->findChild<QPushButton*>(QString::fromLatin1(nazwa))->click();
    }
    QString selektorTekst() const { return mdi_->cmbUmRejestr->Text(); }
    // Texts of all messages shown so far, oldest first.
    QStringList komunikaty() const {
        QStringList t;
        for (const auto& m : user_->messages()) t << m.text;
        return t;
    }

    testsupport::TempDir dir_;
    // Declared after dir_, so the directory already exists when this is built.
    testsupport::PrivateRegistry registry_{dir_};
    std::shared_ptr<ui::ScriptedResponder> user_;
    std::shared_ptr<ui::Responder> previous_;
    std::shared_ptr<dao::Workspace> ws_;
    std::shared_ptr<dao::Database> db_;
    std::unique_ptr<mdiMenu> mdi_;
    QStringList errors_;
    // Set from the session after UstawOkresRejestr has picked the current register.
    qint32 rejestr_ = 0;
    qint64 umowa1_ = 0, umowa2_ = 0, zleceniobiorca_ = 0;
};

}  // namespace regtest
