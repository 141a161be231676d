// Programs and documents the main window starts: the family's database creator, the updater,
// the user's guide and the program's web page.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace mainwindow {

// A program's file name on this platform ("Fundor", "Fundor.exe" on Windows).
QString ProgramFileName(const QString& base);
// The program's file in "Folder pakiet", else in the program's folder; nullopt when in neither.
// With no package folder set it is looked for beside the program, then, for a program run from its
// build tree, in the build's tools folder (build/tools/fundor/Fundor beside build/src/app).
std::optional<QString> ZnajdzProgram(const QString& fileName);
// The same from a given package folder and program folder.
std::optional<QString> ZnajdzProgramOd(const QString& fileName, const QString& pakiet, const QString& programDir);
// The updater is given the main window's caption only from its 25 September 2005 release on.
bool AktualizacjaZPodpisem(const QDateTime& modified);

// The user's guide: an HTML page shipped in the folder "pomoc" beside the program.
inline const QString kFolderPrzewodnika = QStringLiteral("pomoc");
inline const QString kPlikPrzewodnika = QStringLiteral("index.html");
// The guide in the folder of the setting "Folder pomoc", else in "pomoc" beside the program;
// nullopt when in neither.
std::optional<QString> ZnajdzPrzewodnik(const QString& pomoc, const QString& programDir);

void UruchomKreator();
void UruchomAktualizacje();
// "Spis treści", "Indeks" and "Podręcznik użytkownika" open the guide with the desktop's browser;
// without the guide the user is told where it should be.
void PomocOtworz();
void PodrecznikOtworz();
void StronaProgramuOtworz();

// Settings of addresses the help commands and the about box use.
QString AdresStronyProgramu();
QString NazwaProducenta();

}  // namespace mainwindow
