/*
 * Serves the menu command that opens a database file: a file dialog, BaseCheck, then updates to
 * BazyLista and the selector, an offer to register the file under its display name, and a connect
 * when no database is connected. The working directory is saved before the dialog and put back
 * once a file was chosen, whatever the check did.
 */
#include "databases/baseopen.h"

#include "core/database.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "databases/basecheck.h"
#include "databases/bazylista.h"
#include "databases/host.h"
#include "mainwindow/menustate.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QFileInfo>

namespace databases {

namespace {

bool samePath(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // Canonical paths resolve links and dot segments but are empty for a file that does not exist;
    // then the cleaned paths are compared, ignoring case on Windows.
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
#ifdef Q_OS_WIN
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
#else
    return QDir::cleanPath(a) == QDir::cleanPath(b);
#endif
}

// Registers the database for later starts; a name already registered for another file is
// replaced only when the user agrees.
void registerDatabase(const QString& name, const QString& path) {
    const QString key = BazyDanychKlucz() + QLatin1Char('\\') + name;
    if (core::RegKeyExists(key)) {
        const QVariant folder = core::RegValueGet(key, QStringLiteral("Folder"));
        const QString registered = folder.isValid() ? folder.toString() : QString();
        // A missing or empty Folder value is no conflict, and neither is the same file written
        // another way.
        if (!registered.isEmpty() && !samePath(registered, path)) {
            const ui::Answer answer =
                ui::MsgBox(QStringLiteral("Nazwa: %1 wskazuje już bazę: %2. Zastąpić to wskazanie bazą: %3?")
                               .arg(name, registered, path),
                           ui::Buttons::YesNo, ui::Icon::Question, QString(), 2);
            if (answer != ui::Answer::Yes) return;
        }
    }
    core::RegBaseKeySave(name, path);
}

}  // namespace

bool BaseOpen(BazySelektor& cmb) {
    // Restored on every path after the dialog, the caught failures included; a cancelled dialog
    // returns before anything else happens.
    const QString folder = QDir::currentPath();
    bool result = false;

    ui::FileRequest request;
    request.title = QStringLiteral("Wskaż bazę danych programu ") + ui::AppTitle();
    request.initDir = core::state().FolderBaza;
    request.fileName = QStringLiteral("*.db");
    request.filter = QStringLiteral("Baza danych (*.db)|*.db");
    request.save = false;
    const std::optional<QString> chosen = ui::current().file(request);
    if (!chosen) return false;

    try {
        const QString path = *chosen;
        QString password, userId;
        bool readOnly = false;
        if (!path.isEmpty() && BaseCheck(path, password, readOnly, userId, true, true, true)) {
            const QString name = NazwaWyswietlana(path);
            // Listed already but not yet checked: this check and login serve it.
            for (BazaWpis& w : state().BazyLista) {
                if (w.path != path || !w.doSprawdzenia) continue;
                w.password = password;
                w.readOnly = readOnly;
                w.userId = userId;
                w.doSprawdzenia = false;
            }
            if (!cmb.Exists(path)) {
                BazyListaDodaj(cmb, name,
                               {.name = name, .path = path, .password = password, .readOnly = readOnly, .userId = userId});
                // Names beginning with "Replika" are added to the list for this session without
                // the offer to register them.
                if (!name.startsWith(QStringLiteral("Replika")) &&
                    ui::MsgBox(QStringLiteral("Dodać bazę: %1 do podręcznej listy baz?").arg(name), ui::Buttons::YesNo,
                               ui::Icon::Question) == ui::Answer::Yes)
                    registerDatabase(name, path);
            }
            cmb.SetValue(path);
            result = true;
            // The connect uses the selector's current entry after SetValue; an index outside
            // BazyLista skips it.
            if (!session::state().BazaPolaczona) {
                const QList<BazaWpis>& lista = state().BazyLista;
                const int i = cmb.ListIndex();
                if (i >= 0 && i < lista.size()) core::BaseConnect(path, lista[i].password, lista[i].readOnly);
            }
            mainwindow::MenuBazaEnable(true);
        }
    } catch (...) {
        // The check and the connection report their own failures.
    }
    QDir::setCurrent(folder);
    return result;
}

}  // namespace databases
