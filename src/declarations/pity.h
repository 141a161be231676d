// The tax forms PIT-4, PIT-8A and PIT-11 (inside the program still PIT-8B): the pages a page
// selection prints, the period, the person filling in the form and the date, the company's tax
// office, the payer block, and the right and bottom margins at 0 so the form keeps its place on
// the paper.
#pragma once

#include "declarations/fields.h"

#include <QStringList>

#include <utility>

namespace declarations {

// The page selections of each form, as the catalogue offers them.
const QStringList& NazwyPit4();
const QStringList& NazwyPit8A();
const QStringList& NazwyPit11();

// The monthly declarations (PIT-4, PIT-8A): report parameters 1 "Miesiąc", 2 "Imię", 3 "Nazwisko",
// 4 "Data wypełnienia".
void DeklaracjaMiesieczna(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& mode);
// The yearly information (PIT-11): 1 "Rok", 2 "Pracownik", 3 "Imię", 4 "Nazwisko", 5 "Data
// wypełnienia"; then the form's own section events (Pit11Zdarzenia) and the warning of bills whose
// income source the year's form has no row for.
void DeklaracjaRoczna(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& mode);

// The payer block from the company row: "PIT-4", "PIT-8A" or "PIT-8B" (exactly; any other kind
// writes nothing). Each object stands alone: one the template lacks is skipped. No company row:
// nothing is written. A kind of payer, or a natural person's date of birth, stored as no value of
// its kind (the company data window shows it as unreadable) stops the printout (WydrukPrzerwany
// with PlatnikNieczytelny).
void WpiszPlatnika(report::Report& rap, const QString& rodzaj);
// That refusal, naming each field as the company data window names it with its text as stored.
QString PlatnikNieczytelny(const QList<std::pair<QString, QString>>& pozycje);

// The two payer-kind lines (74 characters; both boxes shown, the mark moves).
inline const QString kPlatnikNieOsoba = QStringLiteral("☒ 1. płatnik niebędący osobą fizyczną      □ 2. osoba fizyczna");
inline const QString kPlatnikOsoba = QStringLiteral("□ 1. płatnik niebędący osobą fizyczną      ☒ 2. osoba fizyczna");

// The kind of payer in box 8: a template whose text of the box holds its two squares in the
// form's own words keeps them with the mark moved; any other gets the fixed line.
QString RodzajPlatnika(const QString& wzor, bool osoba);

// A tax form is not printed without its payer.
inline const QString kBrakPlatnika = QStringLiteral("Brak danych firmy (płatnika). Uzupełnij je: Baza, Dane firmy.");
// The page-3 selection of PIT-11 for a layout of two pages ("%1": the year).
inline const QString kBrakStrony3 =
    QStringLiteral("Formularz PIT-11 za rok %1 ma tylko dwie strony: strona 3 nie zostanie wydrukowana.");

}  // namespace declarations
