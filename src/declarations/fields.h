// The program's own fields of a loaded template: after the style step the print run hands over the
// template, the chosen template name, the caller's values ParRap1..ParRap8 and the mode, and the
// branch of the name's family writes texts, hides sections, sets a page break or lays out an
// envelope. Each step stands alone: one that fails is skipped and the next runs.
#pragma once

#include "core/step.h"
#include "platform/report/report.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>

namespace declarations {

// ParRap1 at index 0; a missing index or an invalid QVariant is a value the caller did not give.
using ParRapy = QList<QVariant>;

// The report modes the branches compare with.
inline const QString kPodglad = QStringLiteral("Podglad");
inline const QString kDrukuj = QStringLiteral("Drukuj");
inline const QString kExport = QStringLiteral("Export");

// Writes the program's fields of `name` into `rap` (loaded, its data bound, its style applied). The
// report parameters are read from reports::RapParametry() by position; `masSzab` is the print
// dialog's master code in use. A name of no family leaves the template as it is. False when a
// branch stopped the printout (its message shown). Throws a busy file met in the printout's
// reading step (core::FileBusyInStep), for that step to tell.
bool RapFieldsSet(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& mode,
                  const QString& masSzab = QString());

// Thrown by a branch when the printout must not go on (not a std::exception, so no step swallows
// it): RapFieldsSet shows the text as a warning and returns false.
struct WydrukPrzerwany {
    QString tekst;
};

// One step of a printout's program fields: a step that fails is skipped and the next one runs; a
// stop of the printout (WydrukPrzerwany) passes through, and so does a busy file met in the
// printout's reading step (core::FileBusyInStep): what it could not read is not printed empty.
template <class F>
void Krok(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        if (core::FileBusyInStep(e)) throw;
    }
}

// One family of template names and its branch.
struct Rodzina {
    QStringList nazwy;
    std::function<void(report::Report&, const QString& name, const ParRapy&, const QString& mode)> galaz;
    // In place of galaz, a branch that reads the print dialog's master code (templates offered
    // under more than one code).
    std::function<void(report::Report&, const QString& name, const ParRapy&, const QString& masSzab)> galazKodu = {};
};
// The families in the order they are tried; the name is compared exactly.
const QList<Rodzina>& Rodziny();

// The envelope formats: code, Box1's bottom and right edge in twips and the address's font size.
struct FormatKoperty {
    QString kod;
    double wysokosc;
    double szerokosc;
    int rozmiar;
};
const QList<FormatKoperty>& FormatyKopert();

// The usable height of the envelope paper: 209 mm less the report's top and bottom margins.
float WysokoscUzytkowa(const report::Report& rap);

// The amount to pay of a bill printout: ParRap3 as a number (a text read with its decimal comma and
// grouping blanks); when absent or unreadable, the stored amount of the bill ParRap1/ParRap2. At the
// grosz the printout's figure shows, half away from zero (half a grosz another program stored).
std::optional<dao::Currency> KwotaDoWyplaty(const ParRapy& parRap);

// The whole numbers the field `pole` shows over every record of `rap`, each once, in the records'
// order (a template without the field: none). What a page shows of a record's key is read for each
// of them with the printout's fields, not when the page is drawn: a preview draws its pages later,
// when the file may be another user's.
QList<int> KluczeRekordow(report::Report& rap, const QString& pole);

// Sets the Format handler of an envelope's details section (Section3), which carries the sender
// block: the company logo into picLogo and, for rapKOBIO2, the tax office of the row's contractor
// (fldIndbio) into adrAdres, every row's office read here, not when the page is drawn. The envelope
// branch of RapFieldsSet sets it.
void KopertaZdarzenia(report::Report& rap, const QString& name);

// The message of a document printed while the company data are missing.
inline const QString kBrakFirmy = QStringLiteral("Brak danych firmy. Uzupełnij je: Baza, Dane firmy.");

}  // namespace declarations
