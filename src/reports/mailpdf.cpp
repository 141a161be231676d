/*
 * Mails a file the program has written by the route the "Bez MAPI" setting names. Also words the
 * message for a saved report and finds the folder where a PDF for mail is written, creating it
 * under the user's cache when no working folder is set.
 */
#include "reports/mailpdf.h"

#include "core/mail.h"
#include "core/state.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace reports {

bool WyslijZalacznik(const QString& path, const QString& tematPoczty, const QString& adresat, const QString& dopisek) {
    const QString temat = tematPoczty.isEmpty() ? QFileInfo(path).fileName() : tematPoczty;
    const QString sposob = core::state().BezMAPI.trimmed();
    // Values "2" and "3" count as started and return true at once. Any other value, blank
    // included, goes to core::MailCompose, whose result is returned.
    if (sposob == QLatin1String("2")) {
        core::SendOutlookMail(temat, adresat, kTrescPoczty, path, dopisek);
        return true;
    }
    if (sposob == QLatin1String("3")) {
        core::SendOutlook2010Mail(temat, adresat, kTrescPoczty, path, dopisek);
        return true;
    }
    return core::MailCompose(adresat.isEmpty() ? QStringList() : QStringList{adresat}, temat, kTrescPoczty, {path},
                             dopisek);
}

QString RaportZapisany(const QString& path) {
    return QStringLiteral("Raport został zapisany w pliku: ") + QDir::toNativeSeparators(path);
}

QString FolderPoczty() {
    const QString roboczy = core::state().FolderRoboczy.trimmed();
    if (!roboczy.isEmpty()) return roboczy;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/poczta");
    // The cache folder is made if absent and limited to owner read, write and enter. If either
    // step fails, the user sees a critical message and the path comes back empty.
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        ui::MsgBox(QStringLiteral("Nie można utworzyć folderu: ") + QDir::toNativeSeparators(folder), ui::Buttons::Ok,
                   ui::Icon::Critical, ui::AppTitle());
        return QString();
    }
    return folder;
}

}  // namespace reports
