/*
 * Finds and starts the helper programs and opens the user's guide and the program's web page for
 * the main window's commands. ZnajdzProgram hands the package folder from the shared state and the
 * running program's folder to ZnajdzProgramOd, whose search order depends on whether a package
 * folder is set. UruchomKreator and UruchomAktualizacje show an information box naming the
 * expected folder when the file is not found, and otherwise start it through uruchom, which
 * reports a failed start under the command's tag. The guide is located by ZnajdzPrzewodnik and
 * opened as a local file URL. The page address and the maker's name are settings read with
 * built-in defaults.
 */
#include "mainwindow/programs.h"

#include "core/errorshow.h"
#include "core/forms.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/state.h"
#include "mainwindow/frame.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace mainwindow {
namespace {

// Addresses are settings so that a reseller can point them elsewhere.
const QString kStronaProgramu = QStringLiteral("Adres strony programu");
// Passed as the default value to the settings read in AdresStronyProgramu.
const QString kStronaProgramuDomyslnie = QStringLiteral("https://www.qorvant.example/zelmor");
const QString kProducent = QStringLiteral("Producent");
const QString kProducentDomyslnie = QStringLiteral("Qorvant Software");

// The message names the file that was looked for and points the user at the package folder taken
// from the shared state.
QString brakPliku(const QString& fileName) {
    return QStringLiteral("Nie można zlokalizować pliku: ") + fileName +
           QStringLiteral(", plik ten powinien znajdować się w katalogu programów pakietu Brenvo: ") +
           core::state().FolderPakiet;
}

// Parent for the message boxes: the frame's window when a frame exists, otherwise nullptr, so
// callers need no frame check of their own.
QObject* owner() { return frame() ? frame()->window() : nullptr; }

// Starts a program with its arguments as a list (no shell); false and a report when it fails.
bool uruchom(const QString& path, const QStringList& arguments, const QString& tag) {
    // The program runs with its own folder as the working folder; any non-negative result counts
    // as started, and a negative one leads to the report below.
    if (ui::StartProcess(path, arguments, QFileInfo(path).absolutePath()) >= 0) return true;
    core::ErrorShow(tag, core::ProgramError(core::ErrCannotStartProgram,
                                            QStringLiteral("Nie można uruchomić programu: ") + path));
    return false;
}

}  // namespace

QString ProgramFileName(const QString& base) {
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

std::optional<QString> ZnajdzProgram(const QString& fileName) {
    return ZnajdzProgramOd(fileName, core::state().FolderPakiet, QCoreApplication::applicationDirPath());
}

std::optional<QString> ZnajdzProgramOd(const QString& fileName, const QString& pakiet, const QString& programDir) {
    const auto program = [&](const QString& dir) -> std::optional<QString> {
        const QString path = QDir(dir).filePath(fileName);
        // isFile rejects a folder of the same name; the path is returned with the platform's
        // separators.
        if (QFileInfo(path).isFile()) return QDir::toNativeSeparators(path);
        return std::nullopt;
    };
    // With a package folder set, only that folder and then the program folder are tried; the
    // build-tree search below runs only when no package folder is set.
    if (!pakiet.isEmpty()) {
        if (auto p = program(pakiet)) return p;
        return program(programDir);
    }
    if (auto p = program(programDir)) return p;
    // Run from a build tree (build/src/app): each tool is built in a folder of its own under
    // build/tools, named after the tool in lower case.
    QDir up(programDir);
    // At most three parents of the program folder are tried, and a parent without a tools folder
    // still uses up one level. For example, from build/src/app, level 0 reaches build/src and
    // level 1 reaches build, where Tool.exe is looked for as build/tools/tool/Tool.exe. cdUp
    // failing at the root ends the walk early.
    for (int level = 0; level < 3 && up.cdUp(); ++level) {
        const QDir tools(up.filePath(QStringLiteral("tools")));
        if (!tools.exists()) continue;
        // completeBaseName drops only the last suffix, so "a.b.exe" gives "a.b" before it is
        // lowercased.
        const QString base = QFileInfo(fileName).completeBaseName().toLower();
        if (auto p = program(tools.filePath(base))) return p;
    }
    return std::nullopt;
}

bool AktualizacjaZPodpisem(const QDateTime& modified) {
    // Strictly later than the fixed cutoff; a file stamped exactly at midnight of that day gives
    // false.
    return modified > QDateTime(QDate(2005, 9, 25), QTime(0, 0));
}

void UruchomKreator() {
    const QString name = ProgramFileName(QStringLiteral("Fundor"));
    const auto path = ZnajdzProgram(name);
    if (!path) {
        ui::MsgBox(brakPliku(name), ui::Buttons::Ok, ui::Icon::Information, QString(), 1, owner());
        return;
    }
    uruchom(*path, {}, QStringLiteral("mnuNarzKreator_Click"));
}

void UruchomAktualizacje() {
    const QString name = ProgramFileName(QStringLiteral("Plovid"));
    const auto path = ZnajdzProgram(name);
    if (!path) {
        ui::MsgBox(brakPliku(name), ui::Buttons::Ok, ui::Icon::Information, QString(), 1, owner());
        return;
    }
    QStringList arguments;
    // The caption is passed only when the updater's file is newer than the cutoff and a frame
    // exists; otherwise the updater starts with no arguments.
    if (AktualizacjaZPodpisem(QFileInfo(*path).lastModified()) && frame()) arguments << frame()->caption();
    uruchom(*path, arguments, QStringLiteral("mnuNarzWersja_Click"));
}

std::optional<QString> ZnajdzPrzewodnik(const QString& pomoc, const QString& programDir) {
    // The folder from the setting comes first. An empty setting is skipped, because QDir("") would
    // resolve it to the current folder.
    for (const QString& folder : {pomoc, QDir(programDir).filePath(kFolderPrzewodnika)}) {
        if (folder.isEmpty()) continue;
        const QString path = QDir(folder).filePath(kPlikPrzewodnika);
        // An absolute path is returned so that QUrl::fromLocalFile builds a complete file URL from
        // it.
        if (QFileInfo(path).isFile()) return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    }
    return std::nullopt;
}

void PomocOtworz() {
    const QString programDir = QCoreApplication::applicationDirPath();
    const auto path = ZnajdzPrzewodnik(core::state().FolderPomoc, programDir);
    if (!path) {
        // The message names only the guide's place beside the program, even when a folder is set
        // in "Folder pomoc".
        ui::MsgBox(QStringLiteral("Nie można zlokalizować przewodnika użytkownika: ") +
                       QDir::toNativeSeparators(QDir(QDir(programDir).filePath(kFolderPrzewodnika)).filePath(kPlikPrzewodnika)),
                   ui::Buttons::Ok, ui::Icon::Information, QString(), 1, owner());
        return;
    }
    core::WaitCursor busy;
    core::LinkOpen(QUrl::fromLocalFile(*path).toString());
}

// The manual command opens the same guide page.
void PodrecznikOtworz() { PomocOtworz(); }

void StronaProgramuOtworz() {
    core::WaitCursor busy;
    core::LinkOpen(AdresStronyProgramu());
}

QString AdresStronyProgramu() { return core::RegParProgRead(kStronaProgramu, kStronaProgramuDomyslnie); }
QString NazwaProducenta() { return core::RegParProgRead(kProducent, kProducentDomyslnie); }

}  // namespace mainwindow
