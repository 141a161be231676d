// The program's own main window and dialogs over two registered companies, "Demo" and "Firma
// Druga", whose administrator's password is "tajne": starts, logins and the end of a session.
#pragma once

#include "databases/fixture.h"

#include "contractors/widgetCommands.h"
#include "core/database.h"
#include "core/forms.h"
#include "core/state.h"
#include "databases/basecheck.h"
#include "databases/haslo.h"
#include "databases/state.h"
#include "databases/widgetMain.h"
#include "mainwindow/mdiMenu.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "session/session.h"
#include "support/dlugaoperacja.h"

#include <sqlcipher/sqlite3.h>

#include <QAction>
#include <QFile>
#include <QPointer>

#include <memory>

namespace dbtest {

using testsupport::DlugaOperacja;

// What the user is told of a company another user's long operation holds busy.
const QString kZajeta = QStringLiteral("Baza: %1 jest zajęta przez długą operację innego użytkownika lub programu. "
                                       "Spróbuj otworzyć ją ponownie za chwilę albo wybierz inną bazę.");

class ProgramWindowTest : public DatabasesTest {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        // The program's own main window and dialogs.
        delete frame_;
        frame_ = nullptr;
        contractors::InstallCommands();
        demo_ = firma(QStringLiteral("Demo"));
        druga_ = firma(QStringLiteral("Firma Druga"));
    }
    void TearDown() override {
        mdi_.reset();
        DatabasesTest::TearDown();
    }

    QString firma(const QString& nazwa) {
        const QString path = database(nazwa + QStringLiteral(".db"));
        exec(path, QStringLiteral("UPDATE dboso SET Haslo = ? WHERE Indoso = 'AD'"),
             {databases::HasloZapis(databases::HasloKlucz(QStringLiteral("tajne")))});
        registerDatabase(nazwa, path);
        return path;
    }
    // The login the next dialog gets: its caption and the user it offered are noted.
    void zaloguj(const QString& id = QStringLiteral("AD")) {
        script_.then(QStringLiteral("dlgUserLista"), [this, id](QDialog* d) {
            auto* lista = d->findChild<controls::QorList*>(QStringLiteral("lstUzyt"));
            logowania_ << d->windowTitle() + QStringLiteral(" (") + lista->Value().toString() + QLatin1Char(')');
            lista->setValue(id);
            Click(d, "cmdOk");
        });
        script_.then(QStringLiteral("dlgUserHaslo"), [](QDialog* d) {
            Type(d, "txtHaslo", QStringLiteral("tajne"));
            Click(d, "cmdOK");
        });
    }
    bool uruchom() {
        databases::StartupWindows w;
        w.mainWindow = [] { return new mdiMenu; };
        const bool ok = databases::Main(w);
        mdi_.reset(mdiMenu::Instance());
        return ok && mdi_;
    }
    // The end of a session and a new process's start of the next.
    void zakoncz() {
        mdi_->item(QStringLiteral("mnuZakoncz"))->trigger();
        mdi_.reset();
        core::BaseDisconnect();
        core::ResetState();
        databases::ResetState();
        session::ResetState();
    }
    static QString otwarta() {
        const session::Baza& s = session::state();
        return s.BazaPolaczona ? databases::NazwaWyswietlana(s.BazaDanych->Name()) : QStringLiteral("(brak)");
    }
    QStringList wpisy() const {
        QStringList out;
        for (const controls::Entry& e : mdi_->cmbBaza->entries()) out << e.text;
        return out;
    }
    static QPointer<QObject> okno(const QString& nazwa) {
        for (QObject* w : core::FormsLoaded())
            if (w->objectName() == nazwa) return w;
        return nullptr;
    }

    ModalScript script_;
    std::unique_ptr<mdiMenu> mdi_;
    QString demo_, druga_;
    QStringList logowania_;
    Straz straz_{script_};
};

}  // namespace dbtest
