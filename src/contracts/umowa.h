// One contract as the contract form holds it: the values of its controls (with the texts they
// show, which the contract text takes), the contractor chosen, the text and the correction state.
// The save, the text filler and the form's field rules work on it; the window copies its controls
// to and from it.
#pragma once

#include "core/fieldops.h"
#include "definitions/zapisdok.h"
#include "platform/dao/dao.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace contracts {

inline const QString kDokUMUMOCaption = QStringLiteral("Umowa");
inline const QString kDokUMUMONowa = QStringLiteral("Umowa [Nowa]");
inline const QString kDokUMUMOPoprawa = QStringLiteral("Umowa [Poprawa]");

struct PolaUmowy {
    QString numer;                          // txtNumer
    std::optional<QDate> data;              // txtData
    QString dataTekst;
    std::optional<QDate> dataod;            // txtDataod
    QString dataodTekst;
    std::optional<QDate> datado;            // txtDatado
    QString datadoTekst;
    std::optional<dao::Currency> wartBrutto;  // txtWartBrutto; nullopt for an empty box
    QString wartBruttoTekst;
    bool wartBruttoBledna = false;          // the box holds a text that is no amount
    QString przedmiot;                      // txtPrzedmiot
    QString obowiazki;                      // txtObowiazki
    std::optional<qint32> indumo;           // cmbInddok
    std::optional<qint32> indfpl;           // cmbIndfpl
    QString fplTekst;                       // the payment form's name as the box shows it
    QString dni;                            // cmbDni, as typed
    QString terplat;                        // cmbTerplat, as typed
    QString uwagi;                          // txtUwagi
    qint32 indbio = 0;                      // the contractor chosen, 0 for none
    QString nazbio;
    QString adrbio;
    bool edycja = false;                    // "Szablon indywidualny" (opEdycja)
    QString umoTresc;                       // txtUmoTresc, RTF
    // The correction: the stored number being corrected and its register; empty for a new contract.
    QString numerPoprzedni;
    qint32 rejestrPoprzedni = 0;
    // The stored version the correction was loaded from; without it the save takes the one it
    // finds when it begins.
    std::optional<definitions::WersjaDokumentu> wersjaPoprzednia;
    bool dokZmieniony = false;              // DokZmieniony
};

// VB's Val: the leading number of a text (blanks skipped), 0 when there is none.
double Val(const QString& text);

using core::DataKrotka;
// A due-date text read back as a date (the short form, or the date box's forms); nullopt when the
// text is no date.
std::optional<QDate> DataZTekstu(const QString& text);

// The first entry of the form's due-date list: "[data]" until a date is chosen.
inline const QString kTerminData = QStringLiteral("[data]");

// The due-date rule: the period end plus the days (their leading number), in the short date form;
// only while the due date is empty, a date or "[data]" and the period end is a date, else nullopt
// (a rule text such as "od daty wykonania usługi" stays).
std::optional<QString> TerminPlatnosci(const QString& terplat, std::optional<QDate> datado, const QString& dni);

// The days of a period, both ends counted; nullopt without an end or a start.
std::optional<int> DniOkresu(std::optional<QDate> dataod, std::optional<QDate> datado);

}  // namespace contracts
