// One bill as the bill form holds it, its row in table umrch, and its save: every check in order,
// the template, the number, and the row written (replacing the corrected bill) in one transaction.
#pragma once

#include "bills/billboxes.h"
#include "bills/billterms.h"
#include "definitions/zapisdok.h"
#include "platform/dao/dao.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace bills {

inline const QString kInddok = QStringLiteral("RACH");

// The values of the bill form's controls (the calculation boxes in `kalkulacja`).
struct DaneRachunku {
    QString numer;                      // txtNumer
    std::optional<QDate> data;          // txtData
    std::optional<qint32> indbio;       // cmbIndbio
    QString numumo;                     // cmbIndumo, empty when none chosen
    std::optional<qint32> indfpl;       // cmbIndfpl
    QString fplNazwa;                   // the text cmbIndfpl shows
    QString dni;                        // the text of cmbDni
    std::optional<QDate> datawyk;       // txtDatawyk
    std::optional<QDate> terplat;       // txtTerplat
    BillState kalkulacja;
    bool kalkulacjaNiepelna = false;    // the contract's terms did not go through the calculation
    bool zaplacono = false;             // cbZaplacono
    QString indwks;                     // cmbIndwks, empty for "(brak)"
    std::optional<qint32> indgum;       // cmbIndgum
    QString uwagi;                      // txtUwagi
    // The stored bill a correction was loaded from; without it the save takes the one it finds
    // when it begins.
    std::optional<definitions::WersjaDokumentu> wersjaPoprzednia;
};

// The version of a stored bill that a correction relies on.
definitions::WersjaDokumentu WersjaRachunku(const StoredBill& r);

// The standard bill text (RTF with the bill's placeholders) that a bill takes when its definition
// has no template of its own and the user accepts the standard one.
QString SzablonStandardowy();

struct UmowaRachunku;

// What a new bill dated `d.data` takes of its contract `numumo`: the contractor, the payment form
// and days with the due date they give, the execution date and the income source.
void UmowaDoRachunku(const UmowaRachunku& u, const QString& numumo, DaneRachunku& d);

// Whether a stored bill counts as paid: its paid amount equals its amount to pay.
bool Oplacony(const StoredBill& wiersz);

// The calculation's columns of a bill row (amounts, rates, switches, amount to pay, declaration).
void KalkulacjaDoWiersza(const BillState& k, StoredBill& w);

// The row a save writes for `d` (the bill text and standard flag given; `poprzedni` is the stored
// row of the bill being corrected, when there is one): a correction keeps the stored payment date
// while the bill stays paid; the date of `teraz` is the payment date only when the paid tick is new.
StoredBill WierszRachunku(const DaneRachunku& d, qint32 indrum, const QString& tresc, bool standard,
                          const QString& uzytkownik, const QDateTime& teraz, const StoredBill* poprzedni);

// How a save ended; `fokus` names the control to mend after a refusal.
struct WynikZapisu {
    enum class Stan { Niezmieniony, Zapisany, Odmowa, Blad };
    Stan stan = Stan::Odmowa;
    QString fokus;
    QString tryb;   // "Nowy" or "Popraw" after a write
    QString numer;  // the number written
    explicit operator bool() const { return stan == Stan::Zapisany || stan == Stan::Niezmieniony; }
};

// The save of the bill form. `zmieniony`: whether any control carries a changed mark;
// `numerPoprzedni`: the stored number of the bill under correction (empty for a new bill).
// Every check and question comes first (a correction's stored bill must still be the one loaded);
// then one transaction that opens no window checks the month, the stored bill and the number again,
// draws a new bill's number when the register numbers by itself (telling the user when it is not
// the one shown) and writes. Questions and refusals go through the ui seam; `tag` is the form's
// caption for the error report. On a write `d.numer` holds the number written. Nothing is written
// on any refusal or failure.
WynikZapisu ZapiszRachunek(const std::shared_ptr<dao::Database>& db, DaneRachunku& d, bool zmieniony,
                           const QString& numerPoprzedni, const QString& tag);

// The refusal of a bill whose calculation did not go through.
inline const QString kKalkulacjaNiepelna = QStringLiteral(
    "Kalkulacja rachunku nie została zakończona, więc rachunku nie można zapisać. Wybierz umowę ponownie.");

// The refusal to correct the stored bill at `rs` for its first amount, rate or date the program
// cannot read (a text, or a number beyond what its box takes, written by another program), naming
// its box; nothing when it can read them all.
std::optional<QString> WartoscNieczytelna(const dao::Recordset& rs);

// Messages of the save that name a number.
QString KomunikatNumerIstnieje(const QString& numer);
QString KomunikatInnyZleceniobiorca(const QString& numumo);

}  // namespace bills
