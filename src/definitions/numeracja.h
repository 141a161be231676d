// Numbering of contracts and bills within their register: the number template, the last and the
// next number of a register's year or month, whether a register's month is closed, whether it
// holds documents, a sort key from a stored number, and the checks a save makes before it writes
// a document. Every operation reads the register row afresh, so a change saved in the register
// dialog takes effect at the next number. Nothing here writes to the database.
#pragma once

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

#include <optional>

namespace definitions {

// The numbering definition of one register (swrum).
struct NumeracjaRejestru {
    bool NumAuto = false;
    bool NumEdycja = false;
    bool NumMiesieczna = false;  // false: the sequence restarts every year
    QString NumSzablon{};
    friend bool operator==(const NumeracjaRejestru&, const NumeracjaRejestru&) = default;
};

// The tables a numbering works on. Only the known tables and columns are accepted (they are
// placed in SQL as identifiers); anything else throws std::invalid_argument.
struct TabeleNumeracji {
    QString dokumenty;   // "umumo" or "umrch"
    QString rejestry;    // "swrum"
    QString kolumnaDaty; // "data"
};
inline const TabeleNumeracji kUmowy{QStringLiteral("umumo"), QStringLiteral("swrum"), QStringLiteral("data")};
inline const TabeleNumeracji kRachunki{QStringLiteral("umrch"), QStringLiteral("swrum"), QStringLiteral("data")};

// The template's components as the register dialogs offer them.
inline const QString kSkladnikMiesiac = QStringLiteral("/Miesiąc");
inline const QString kSkladnikRok2 = QStringLiteral("/Rok[2]");
inline const QString kSkladnikRok4 = QStringLiteral("/Rok[4]");
inline constexpr int kTekstSzablonuMax = 5;
inline const QString kTekstZUkosnikiem = QStringLiteral(
    "Tekst w szablonie numeru nie może zawierać znaku \"/\": program nie odróżniłby go od składników numeru.");

// The marks of a number that could not be composed.
inline const QString kNumerBlad = QStringLiteral("? - błąd");
inline const QString kNumerBlednaData = QStringLiteral("? - Błędna data");
inline const QString kNumerBrak = QStringLiteral("?");

inline const QString kBrakNumeracji = QStringLiteral(
    "Brak definicji sposobu numeracji. Zdefiniuj sposób numeracji - menu Narzędzia polecenie Parametry rejestru.");
inline const QString kBrakDatyMiesiecznej = QStringLiteral(
    "Brak daty dokumentu. Przy numeracji miesięcznej wymagane jest wprowadzenie daty wystawienia dokumentu.");
inline const QString kPytanieORejestr = QStringLiteral(
    "Dla wystawienia dokumentu niezbędne jest zdefiniowanie przynajmniej jednego rejestru umów. Chcesz "
    "zdefiniować rejestr teraz?");
inline const QString kMiesiacZamkniety =
    QStringLiteral("Dokument należy do zamkniętego miesiąca. Zapis zabroniony.");
// A stored number whose value is beyond the sequence numbers the program makes.
inline QString NumerNieczytelny(const QString& numer) {
    return QStringLiteral("Nie można ustalić kolejnego numeru dokumentu: numer „%1” zapisany w rejestrze wykracza poza "
                          "zakres numerów, które program może nadać. Popraw numer tego dokumentu.")
        .arg(numer);
}
inline const QString kNumerNiepoprawny = QStringLiteral("Dokument nie ma poprawnego numeru. Zapis zabroniony.");

// Reads the register's numbering into `out`. No id: false, `out` untouched. No row: the template
// becomes "Numer" (the flags stay) and false. Otherwise true when the template is not empty.
bool NumerSzablonOdczyt(dao::Database& db, const QString& rejestry, std::optional<qint32> id,
                        NumeracjaRejestru& out);

// The number of sequence `n` for a document of `data` by `szablon`; "? - Błędna data" when the
// template needs a date part the date lacks.
QString NumberUtworz(qint32 n, const QDate& data, const QString& szablon);

// The last number of the register in the year (or month, with monthly continuity) of `data`,
// highest by value. Without documents: `ostatni` 0, `ostatniaData` before every date and the number
// of sequence 0. Without a numbering, without a date under monthly numbering, or where the last
// number's value is beyond the numbers made, the user is told and the result is "" (the out values
// untouched).
QString NumerOstatni(dao::Database& db, const TabeleNumeracji& t, qint32 id, const QDate& data,
                     qint32& ostatni, QDate& ostatniaData);

// The next free number of the register for a document of `data`: "?" without a numbering, with a
// template that has no sequence number ("Numer"), on a failure or where the period's last number
// cannot be read (its value beyond the numbers made; that number is then put in `nieczytelny`),
// "" when the register does not number automatically. Asks nothing.
QString NumerNastepny(dao::Database& db, const TabeleNumeracji& t, qint32 id, const QDate& data,
                      QString* nieczytelny = nullptr);
// The same number as a window shows it, read as a window's read: a busy file is waited for
// visibly and told plainly (under `tag`); empty when it could not be read. A last number that
// cannot be read is told.
QString NumerNastepnyPokaz(dao::Database& db, const TabeleNumeracji& t, qint32 id, const QDate& data,
                           const QString& tag);

// Whether the register's month is closed: no id counts as closed; a month without documents of
// the register is open; otherwise closed when one of them is marked closed.
bool ZamknietyRejestr(dao::Database& db, const TabeleNumeracji& t, std::optional<qint32> id, int miesiac,
                      int rok);

// Whether the register holds no document; when it holds some, `ile` is their count. A busy file
// met inside a read step or a write's reads is thrown for it to tell; any other failure is
// reported here and answers false.
bool PustaKartoteka(dao::Database& db, const TabeleNumeracji& t, std::optional<qint32> id, qint32& ile);

// The sort key of a stored number: year, month as two digits, the number's value in five digits
// (its last five). True when the document exists and the key has 11 characters. A failure, and a
// number whose value cannot be read, throw.
bool NumerKlucz(dao::Database& db, const TabeleNumeracji& t, std::optional<qint32> id, const QString& numer,
                QString& klucz);

// Joins the choosers' components and the free text into a template.
QString NumerSzablonZloz(const QString& skladnik1, const QString& skladnik2, const QString& skladnik3,
                         const QString& tekst);

struct SzablonCzesci {
    QString skladnik2{};
    QString skladnik3{};
    QString tekst{};
    friend bool operator==(const SzablonCzesci&, const SzablonCzesci&) = default;
};
// Splits a template for the choosers.
SzablonCzesci NumerSzablonRozloz(const QString& szablon);

// Why a template cannot be stored (empty when it can): it must start with "Numer", hold at most
// two known date parts and a free text of at most 5 characters without "/".
QString SzablonBlad(const QString& szablon);

// A number marked as failed ("?", "? - Błędna data", "? - błąd") or an empty one: no number.
bool NumerBledny(const QString& numer);

// Whether there is a current register that still exists. Without one the user is asked whether to
// define one (Yes opens the register wizard) and the answer is false.
bool JestRejestr(dao::Database& db);

// Whether a document numbered `numer` of month `miesiac` and year `rok` may be saved into the
// current register: a register is needed (as JestRejestr), the number must not be failed and the
// register's month must be open. A refusal tells the user.
bool DokumentDoZapisu(dao::Database& db, const TabeleNumeracji& t, const QString& numer, int miesiac, int rok);

}  // namespace definitions
