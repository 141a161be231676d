// The company's report style: one record per run, stored as 25 keys of dbpar, applied to every
// loaded template by the print run's style step and edited in the report style dialog.
#pragma once

#include "core/database.h"
#include "platform/dao/dao.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace reports {

// Colour value meaning "keep the object's own colour".
inline constexpr qint32 kKolorWlasny = 1;
// The automatic line and fill colour the style dialog stores (the system window-frame colour).
inline constexpr qint32 kKolorAutomatyczny = -2147483642;

struct RapStylRekord {
    QString RapStandard;  // "0" own style; other text standard; empty not loaded yet
    qint16 RapRamStyl = 0;
    qint16 RapRamGrub = 0;
    qint32 RapRamKolLini = 0;
    qint32 RapRamKolTla = 0;
    qint16 RapRamCien = 0;
    QString RapLogoMiejsce;  // "Lewy", "Prawy" or empty
    qint16 RapLogoRamka = 0;
    qint16 RapLogoCien = 0;
    qint32 RapLogoKolRamki = 0;
    qint16 RapLinieStyl = 0;
    qint32 RapLinieKolor = 0;
    QString RapEleNaglowek;
    QString RapEleIdentRap;
    QString RapEleTytulRap;
    QString RapElePodtytul;
    QString RapEleFiltrRap;
    QString RapEleNagKolum;
    QString RapElePoleText;
    QString RapElePoleNume;
    QString RapElePoleData;
    QString RapElePoleSuma;
    QString RapElePoleUwag;
    QString RapElePoleOpis;
    QString RapElePoleInne;

    bool Wlasny() const { return RapStandard == QLatin1String("0"); }
};

// The shared record of the run, and the database it was read from (a printout in another
// database reads that database's style).
RapStylRekord& RapStyl();
QString& RapStylBaza();

// The record with every field at its stored default.
RapStylRekord RapStylDomyslny();

// One key of the record: its dbpar name, its default text, and access to the field as text.
struct RapStylKlucz {
    const char* nazwa;
    const char* domyslna;
};
// The 25 keys in reading order (RapStandard first).
const QList<RapStylKlucz>& RapStylKlucze();
// The field of `key` as stored text, and set from stored text. Set refuses (false) a text that does
// not convert or is none of the values the style dialog offers; the field is then left as it is.
QString RapStylPole(const RapStylRekord& styl, const QString& key);
bool RapStylUstaw(RapStylRekord& styl, const QString& key, const QString& text);

// The keys whose stored text the read could not take (not a number, out of the field's range),
// each with the text as stored.
using RapStylNieczytelne = QList<std::pair<QString, QString>>;

// Reads the 25 keys with core::BaseParValue (a missing key is inserted with its default); a value
// that does not convert (not a number, out of the field's range) takes the field's default and is
// listed in `nieczytelne`: it was not read, and a window must neither take it for the company's
// nor write the default over it unless the user sets it. Throws what a read throws, `styl` then
// partly read: no caller may take it for the company's. `stan` gets the keys as stored, for the
// save.
void RapStyleRead(dao::Database& db, RapStylRekord& styl, core::BaseParStan* stan = nullptr,
                  RapStylNieczytelne* nieczytelne = nullptr);
// Writes RapStandard; with the own style ("0") also the other 24 keys but those of `zachowaj`
// (stored texts the dialog could not read and the user did not set, kept as they stand); all in
// one transaction, none on a failure (reported by core::BaseParSave, false), nor when another user
// has changed a key since `stan` was read (told after the rollback).
bool RapStyleSave(dao::Database& db, const RapStylRekord& styl, core::BaseParStan* stan = nullptr,
                  const QStringList& zachowaj = {});

// An element specification "bold,italic,underline,colour" parsed as the print run applies it;
// nothing for an empty text.
struct ElementStylu {
    qint16 pogrubienie = 0;
    qint16 kursywa = 0;
    qint16 podkreslenie = 0;
    qint32 kolor = 0;
};
std::optional<ElementStylu> ElementParse(const QString& spec);
// The style dialog's reading of a specification: as ElementParse, but the first part without a
// comma after it ends the reading, and what is not read yet (the colour included) stays 0.
ElementStylu ElementRozloz(const QString& spec);
QString ElementTekst(const ElementStylu& element);

}  // namespace reports
