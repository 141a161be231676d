// The company that keeps the database (the payer): its one row of dbfir, the envelope imprint in
// dbpar and the logo, read and saved together for the "Dane firmy" dialog, and the checks of its
// tax, statistical and personal numbers.
#pragma once

#include "core/zmieniony.h"
#include "platform/dao/dao.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace databases {

inline const QString kFirmaTytul = QStringLiteral("Dane firmy");
// The dbpar key of the postage imprint printed on envelopes.
inline const QString kKluczSygnatura = QStringLiteral("SYGOPLATY");
// The logo is stored as the picture file's bytes, moved in pieces of this size.
inline constexpr qint64 kLogoKawalek = 16384;
// The largest picture file taken as the logo.
inline constexpr qint64 kLogoRozmiarMax = 2 * 1024 * 1024;

inline const QString kLogoBlad = QStringLiteral("Błąd wczytywania grafiki.");
inline const QString kLogoZaDuzy =
    QStringLiteral("Plik logo jest za duży (%1 KB). Wybierz plik grafiki nie większy niż 2 MB.");
// A text box of the dialog and the dbfir column it edits (width = the most characters it takes).
struct PoleFirmy {
    QString kontrolka;
    QString kolumna;
    int szerokosc;
};
// Every text column the dialog edits, tab by tab.
const QList<PoleFirmy>& PolaFirmy();

// The company as the dialog shows and saves it.
struct Firma {
    bool OsobaFizyczna = false;
    QHash<QString, QString> teksty;  // by column of PolaFirmy(); an empty text is Null
    std::optional<QDate> Dataur;
    QString DokRodzaj;               // "Dowód", "Paszport" or empty
    std::optional<qint32> Indusk;    // the tax office, none when empty
    // The switch, date and office stored as another program wrote them, that the program cannot
    // read: by column, with their texts. Read as none; a save leaves them as stored.
    QHash<QString, QString> nieczytelne;
};

// What the save does with the stored logo.
struct LogoZmiana {
    enum class Rodzaj { Bez, Usun, Nowe };
    Rodzaj rodzaj = Rodzaj::Bez;
    QByteArray dane;  // the picture file's bytes, for Nowe
};

// Reads the first row into `firma`; false when the table has none. A column that cannot be read
// leaves its value as it was. Throws when the table cannot be read.
bool FirmaCzytaj(dao::Database& db, Firma& firma);
// The stored logo's bytes (empty for none). Throws on failure.
QByteArray LogoDane(dao::Database& db);

// A number of the company with a check digit: its box, its column, its name in the question.
struct NumerFirmy {
    QString kontrolka;
    QString kolumna;
    QString pole;
    bool (*poprawny)(const QString&);
};
// The numbers of `firma` whose check digit is wrong, in the order of the dialog: NIP, REGON, and
// the PESEL for a person only (the box is locked for a company). The EU NIP is not checked.
QList<NumerFirmy> FirmaSprawdz(const Firma& firma);

// A picture file taken into memory as the new logo: its exact bytes when it is a picture of at
// most kLogoRozmiarMax bytes; otherwise the user is told and nothing comes back.
std::optional<QByteArray> LogoPlikCzytaj(const QString& path, QObject* owner = nullptr);

// What the dialog read of the company: its row whole (none while the table has none) and the
// envelope imprint.
struct FirmaStan {
    std::optional<core::WierszBazy> wiersz;
    QString sygnatura;
    bool operator==(const FirmaStan&) const = default;
};
// Throws when the file cannot be read.
std::optional<core::WierszBazy> FirmaWiersz(dao::Database& db);
FirmaStan FirmaStanCzytaj(dao::Database& db);
// Told when another user changed the company since the dialog read it.
QString FirmaZmieniona();

// Saves the row (added when the table is empty), the envelope imprint and the logo change in one
// transaction. With `stan` (what the dialog read) it is refused, inside the write, when another
// user changed either since (told after the rollback); saved, `stan` becomes what was stored.
// Any failure rolls everything back, is reported ("Dane firmy:Zapisz") and gives false. The
// numbers are the caller's to confirm first (FirmaSprawdz).
bool FirmaZapisz(dao::Database& db, const Firma& firma, const QString& sygnatura, const LogoZmiana& logo,
                 FirmaStan* stan = nullptr);

}  // namespace databases
