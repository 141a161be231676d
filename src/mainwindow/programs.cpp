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

namespace mainwindow {
namespace {

// Addresses are settings so that a reseller can point them elsewhere.
const QString kStronaProgramu = QStringLiteral("Adres strony programu");
const QString kStronaProgramuDomyslnie = QStringLiteral("https://www.qorvant.example/zelmor");
const QString kProducent = QStringLiteral("Producent");
const QString kProducentDomyslnie = QStringLiteral("Qorvant Software");
const QString kAdresPomocy = QStringLiteral("Adres systemu pomocy");
const QString kAdresPomocyDomyslnie = QStringLiteral("https://www.qorvant.example/pomoc");
const QString kAdresCzytnika = QStringLiteral("Adres czytnika PDF");
const QString kAdresCzytnikaDomyslnie = QStringLiteral("https://www.qorvant.example/pdf");

QString brakPliku(const QString& fileName) {
    return QStringLiteral("Nie można zlokalizować pliku: ") + fileName +
           QStringLiteral(", plik ten powinien znajdować się w katalogu programów pakietu Brenvo: ") +
           core::state().FolderPakiet;
}

QObject* owner() { return frame() ? frame()->window() : nullptr; }

// Starts a program with its arguments as a list (no shell); false and a report when it fails.
bool uruchom(const QString& path, const QStringList& arguments, const QString& tag) {
    if (ui::StartProcess(path, arguments, QFileInfo(path).absolutePath()) >= 0) return true;
    core::ErrorShow(tag, core::ProgramError(core::ErrCannotStartProgram,
                                            QStringLiteral("Nie można uruchomić programu: ") + path));
    return false;
}

// Opens a document of the help folder with the desktop's program for it.
void otworzZFolderuPomocy(const QString& file, const QString& message) {
    const QString folder = core::state().FolderPomoc;
    if (!core::PlikSkojarzony(file, folder, message)) return;
    core::LinkOpen(QDir(folder).filePath(file));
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
        if (QFileInfo(path).isFile()) return QDir::toNativeSeparators(path);
        return std::nullopt;
    };
    if (!pakiet.isEmpty()) {
        if (auto p = program(pakiet)) return p;
        return program(programDir);
    }
    if (auto p = program(programDir)) return p;
    // Run from a build tree (build/src/app): each tool is built in a folder of its own under
    // build/tools, named after the tool in lower case.
    QDir up(programDir);
    for (int level = 0; level < 3 && up.cdUp(); ++level) {
        const QDir tools(up.filePath(QStringLiteral("tools")));
        if (!tools.exists()) continue;
        const QString base = QFileInfo(fileName).completeBaseName().toLower();
        if (auto p = program(tools.filePath(base))) return p;
    }
    return std::nullopt;
}

bool AktualizacjaZPodpisem(const QDateTime& modified) {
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
    if (AktualizacjaZPodpisem(QFileInfo(*path).lastModified()) && frame()) arguments << frame()->caption();
    uruchom(*path, arguments, QStringLiteral("mnuNarzWersja_Click"));
}

void PomocOtworz() {
    otworzZFolderuPomocy(
        QStringLiteral("Zelmor.chm"),
        QStringLiteral("Aby otworzyć pliki pomocy wymagane jest zainstalowanie systemu pomocy HTML Help (hhupd.exe). Program do pobrania pod adresem: ") +
            core::RegParProgRead(kAdresPomocy, kAdresPomocyDomyslnie) +
            QStringLiteral(" lub z katalogu Dodatki dysku instalacyjnego programu."));
}

void PodrecznikOtworz() {
    otworzZFolderuPomocy(
        QStringLiteral("Zelmor.pdf"),
        QStringLiteral("Aby otworzyć podręcznik użytkownika wymagane jest zainstalowanie przeglądarki Acrobat Reader. Program do pobrania pod adresem: ") +
            core::RegParProgRead(kAdresCzytnika, kAdresCzytnikaDomyslnie) + QStringLiteral("."));
}

void StronaProgramuOtworz() {
    core::WaitCursor busy;
    core::LinkOpen(AdresStronyProgramu());
}

QString AdresStronyProgramu() { return core::RegParProgRead(kStronaProgramu, kStronaProgramuDomyslnie); }
QString NazwaProducenta() { return core::RegParProgRead(kProducent, kProducentDomyslnie); }

}  // namespace mainwindow
