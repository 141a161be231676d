// The print run's style step: the printer's margins and the orientation, the program line, the
// company heading, the report style, the company logo, the description, the filter text and the
// report identifier, written into the loaded template's named objects (see templates/README.md).
#pragma once

#include "platform/dao/dao.h"
#include "platform/report/report.h"
#include "reports/styl.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace reports {

// What the print run hands the style step for one printout.
struct StylWydruku {
    QStringList naglowek;  // RapNaglowek: position 0 unused, heading lines from 1
    QString filtr;         // the active list filter's description
    QString opis;          // the template's catalogue description
    QString papier;        // "A4", or "A4<->" for landscape
    QString ident;         // the template's report identifier
    bool bezLogo = false;
};

// Prepares the loaded template `rap` for output. Each step stands alone: a failing step is
// reported (once per run for the same template and step) and the next one runs.
void RepSetStyle(dao::Database& db, report::Report& rap, const RapStylRekord& styl, const StylWydruku& w);

// Reads the shared style when it is not loaded yet or was read from another database; throws
// what the read throws, the shared style as it was.
void RapStylZaladuj(dao::Database& db);

// The own style on every object of the template: boxes, lines, borders, fonts and colours.
void RapSetElement(report::Report& rap, const RapStylRekord& styl, bool bezLogo);
// Moves the company heading (objects named "nag...") to the left edge where the logo stood.
void RapWithoutLogo(report::Report& rap);
// One element specification on one field or text object; an empty one changes nothing.
void RapSetFont(report::ReportObject& o, const QString& spec);

// The element specification of the style for an object's name (names compared case-sensitively).
QString ElementObiektu(const RapStylRekord& styl, const QString& name);

// The printer's margins in twips from the stored millimetres (the right one is what is left of
// 25 mm, never below 0).
struct MarginesyTwipy {
    double lewy = 0, prawy = 0, gorny = 0, dolny = 0;
};
MarginesyTwipy MarginesyZMm(qint16 gorny, qint16 dolny, qint16 lewy);

// The filter description as one printed line: the conditions without the blanks around them and
// without the separator after the last one ("Numer = 12; Okres obliczeniowy: 06.2024").
QString LiniaFiltra(const QString& opis);

// Tax forms keep their own look: the own style's fonts, lines and colours stay off them.
bool FormularzPodatkowy(const QString& templateObject);

// The template's logo event on Section2: each time the heading is formatted (so on every page)
// `picLogo` gets the template's Logo, when there is one. The envelopes carry theirs in Section3
// with the envelope's own event; the tax forms have none.
bool MaLogoWSekcji2(const QString& templateObject);
void LogoZdarzenie(report::Report& rap);

// Forgets which failures were already reported in this run.
void RepSetStyleReset();

}  // namespace reports
