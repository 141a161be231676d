// The program's own settings for the current user, as the "Parametry programu" dialog reads,
// checks and saves them: values under the program key, the folders (also under the family root)
// and the copies held in memory. Nothing is written before every value passed its check.
#pragma once

#include "core/state.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace databases {

inline const QString kParPakietTytul = QStringLiteral("Parametry programu");
inline const QString kFolderBladTytul = QStringLiteral("Błąd zapisu folderu");

// The choices of the dialog's lists.
inline const QString kListaCzcionek = QStringLiteral("LIST 8;8 - standardowy|10;10|12;12|14;14|15;15|17;17");
inline const QString kListaRozmiarow = QStringLiteral("LIST 640x480;640x480|800x600;800x600|1024x768;1024x768");
inline const QString kListaPoczty =
    QStringLiteral("LIST 0;Outlook Express|1;Inny program pocztowy|2;Outlook|3;Outlook 2010");
inline constexpr int kAutoRefreshMax = 60;

inline const QString kCzcionkaBlad = QStringLiteral("Nieprawidłowy rozmiar czcionki. Wybierz rozmiar z listy.");
inline const QString kAutoRefreshBlad =
    QStringLiteral("Nieprawidłowy czas odświeżania. Podaj liczbę minut od 0 do 60.");

// A folder box: its control, the value it is stored under, its copy in memory, the title of its
// folder dialog, what its message calls it, and whether files are written there.
struct FolderProgramu {
    QString kontrolka;
    QString etykieta;
    QString wartosc;
    QString core::State::*pole;
    QString tytul;
    QString nazwa;  // "programu", "bazy", ...
    bool zapis;
};
// In the order they are checked: program, databases, archive, work, documents, help.
const QList<FolderProgramu>& FolderyProgramu();

// The messages of a folder that fails.
QString FolderBrak(const FolderProgramu& f);       // no such folder
QString FolderBezZapisu(const FolderProgramu& f);  // files cannot be written there

enum class FolderStan { Dobry, Brak, BezZapisu };
// The empty text passes; a folder passes when it exists (with or without a trailing separator)
// and, when `zapis`, a file can be made in it.
FolderStan FolderSprawdz(const QString& folder, bool zapis);

struct ParametryProgramu {
    bool ZapiszWyjscie = false;
    bool Instancje = true;
    bool Popraw2Click = true;
    bool NieZamykaj = false;
    QString BezMAPI = QStringLiteral("0");
    int AutoRefresh = 0;  // minutes, 0 = off
    QString KolorTla;
    QString CzcionkaKartoteki = QStringLiteral("8");
    QString CzcionkaSlownika = QStringLiteral("8");
    QString RozmiarMDI;   // empty: the screen
    QString Uzytkownik;   // empty: none
    QString OknoStart;    // empty: none
    QHash<QString, QString> Foldery;  // by control of FolderyProgramu()
};

// The values the dialog opens with: read afresh from the settings where the program reads them
// only at start, from memory otherwise (a missing setting is written with its default).
ParametryProgramu ParametryCzytaj();

// The first value that may not be stored: the control to correct, its message and title, and
// the tab (0..3) it stands on.
struct BladParametru {
    QString kontrolka;
    QString komunikat;
    QString tytul;
    int zakladka = 0;
};
std::optional<BladParametru> ParametrySprawdz(const ParametryProgramu& p);

// Checks every value (a failure is shown and nothing is written), then writes the settings and
// their copies in memory and sets the help file. A failure while writing is reported ("Parametry
// programu:Zapisz"). What acts on the windows (timer, size, grids) is left to the caller.
bool ParametryZapisz(const ParametryProgramu& p, QObject* owner = nullptr);

}  // namespace databases
