// The report catalogue: the sixteen master codes, each with its templates (name, paper,
// description) and its report parameters with their choice sources and defaults. Fixed data of
// the program; the defaults are worked out when a code is filled into the print dialog.
#pragma once

#include "platform/dao/dao.h"
#include "reports/printdialog.h"

#include <QList>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace reports {

// Choice sources: "LIST value;text|..." or SQL whose first column is the value and the second the
// text. The SQL ones are written for the database layer (Jet's "&" as "||" over IFNULL).
inline const QString kL1 = QStringLiteral("LIST 1;Tak|0;Nie");
inline const QString kL2 = QStringLiteral("LIST Z;Wskazany wiersz|W;Wszystkie");
inline const QString kL3 = QStringLiteral(
    "LIST #10;#10 4 1/8 x 9 1/2\u201D|DL;DL 110 x 220 mm|C6;C6 114 x 162 mm|B0; B0 132 x 220 mm|C5;C5 162 x 229 mm|"
    "B5;B5 176 x 250 mm|A4;A4 210 x 297 mm");
inline const QString kL4 = QStringLiteral("LIST L;Z lewej strony|C;Wyśrodkowane|P;Z prawej strony");
inline const QString kL5 = QStringLiteral("LIST P;Od początku strony|K;Od końca strony");
inline const QString kL6 = QStringLiteral("LIST B;(brak)|N;Nazwa, adres, telefon|L;Logo, nazwa, adres");
inline const QString kL7 = QStringLiteral(
    "LIST 3;Symbol dokumentu|4;Numer dokumentu|5;Data wystawienia|9;Wartość umowy|10;Zapłacono|11;Do zapłaty|"
    "14;Termin płatności");
inline const QString kL8 = QStringLiteral(
    "LIST 3;Numer dokumentu|4;Data wystawienia|5;Numer umowy|6;Data umowy|10;Pracownik|11;Przedmiot umowy|"
    "12;Wartość brutto|14;Wartość netto");
inline const QString kL9 = QStringLiteral("LIST ASC;Rosnąco|DESC;Malejąco");
inline const QString kQ1 = QStringLiteral("SELECT Indrum, Nazwa FROM swrum ORDER BY Nazwa ");
inline const QString kQ2 = QStringLiteral("SELECT Indumo, nazwa FROM swumo ORDER BY nazwa");
inline const QString kQ3 = QStringLiteral("SELECT Indgzb, Nazwa FROM swgzb ORDER BY Nazwa ");
inline const QString kQ4 = QStringLiteral(
    "SELECT IFNULL(miesiac, '') || '.' || IFNULL(rok, ''), Right('0' || IFNULL(miesiac, '') || '.' || IFNULL(rok, ''),7) "
    "FROM umrch GROUP BY miesiac, rok ORDER BY rok DESC, miesiac DESC");
inline const QString kQ5 = QStringLiteral(
    "SELECT IFNULL(miesiac, '') || '.' || IFNULL(rok, ''), Right('0' || IFNULL(miesiac, '') || '.' || IFNULL(rok, ''),7) "
    "FROM dboko ORDER BY rok DESC, miesiac DESC");
inline const QString kQ6 = QStringLiteral("SELECT DISTINCT Rok, CStr(Rok) FROM dboko ORDER BY Rok ");
inline const QString kQ7 = QStringLiteral("SELECT DISTINCT Rok, CStr(Rok) FROM dboko ORDER BY Rok DESC ");
inline const QString kQ8 = QStringLiteral(
    "SELECT swbio.Indbio, IFNULL(swbio.Nazwisko, '') || ' ' || IFNULL(swbio.Imie, '') FROM swbio "
    "ORDER BY swbio.Nazwisko, swbio.Imie ");

struct SzablonKatalogu {
    QString nazwa;
    QString papier;  // "A4" portrait, "A4<->" landscape
    QString opis;
};

// How a parameter's default is worked out at fill time.
enum class Domyslna {
    Brak,         // unset: no value at all
    Pusta,        // Null: the empty choice
    Stala,        // the entry's `stala`
    Przelacznik,  // "1" / "0" from the dialog's ParRap<parRap> ("1" when that is no true or false)
    Rejestr,      // the current register; the empty choice when there is none
    Miesiac,      // the current month as "5.2024"
    OstatniRok,   // the newest year of the calculation periods
    Imie,         // the logged user's first name
    Nazwisko,     // the logged user's surname
    Dzis,         // today
};

struct ParametrKatalogu {
    QString etykieta, rodzaj, kontrolka, typ, kolumna, op, zrodlo, pusty;
    bool pamietaj = false;
    Domyslna domyslna = Domyslna::Brak;
    QVariant stala{};
    int parRap = 0;
};

struct KodKatalogu {
    QString kod;
    QList<SzablonKatalogu> szablony;
    QList<ParametrKatalogu> parametry;
};

// The sixteen codes in the order they are tested.
const QList<KodKatalogu>& Katalog();
// The code equal to `kod` (letter case counts), or nullptr.
const KodKatalogu* ZnajdzKod(const QString& kod);

// The default of a parameter now, for the dialog; throws what reading the file for it throws.
std::optional<dao::Value> DomyslnaWartosc(const ParametrKatalogu& p, const OknoWydruku& okno);

// Fills the dialog with the templates and parameters of its code; throws what reading a default
// throws. The remembered values come from `zapamietane` where given (ZapamietaneParametry).
void RapTemplatesSet(OknoWydruku& okno, const QHash<QString, QString>* zapamietane = nullptr);
// The remembered values of the parameters of code `kod` in the dialog `caption`, by label, read
// from the settings.
QHash<QString, QString> ZapamietaneParametry(const QString& kod, const QString& caption);
void RapTemplateAdd(OknoWydruku& okno, const QString& nazwa, const QString& papier, const QString& opis);
void RapTemplatesClear(OknoWydruku& okno);

// The newest year of the calculation periods; 0 without one (or without an open file). Throws what
// reading the file throws.
qint16 OstatniRok();
qint16 OstatniRok(dao::Database& db);

}  // namespace reports
