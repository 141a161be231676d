// "Rachunek": the bill form. One shared instance, modeless over the main window; opened for a new
// bill by the bill list, for a correction (PoprawUMRCH) by the bill list, and for a contract
// (RachunekUmowy) by the contract list's pop-up. Its calculation boxes are bound both ways to the
// bill's calculation model, named as its controls: a box the user types runs its step, and what the
// model changes is shown without coming back as an edit.
#pragma once

#include "bills/billcalculation.h"
#include "bills/rachunek.h"
#include "lists/recordform.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class dokUMRCH;
}

class dokUMRCH : public QDialog, public lists::RecordForm {
    Q_OBJECT

public:
    explicit dokUMRCH(QWidget* parent = nullptr);
    ~dokUMRCH() override;

    // The shared instance: the loaded one, else a new one owned by `owner` (nullptr when the
    // contract parameters it computes with cannot be read: told).
    static dokUMRCH* Znajdz();
    static dokUMRCH* Zaladuj(QWidget* owner);

    // The stored bill `rstDok` opened for correction; `par_indbio` is its contractor.
    void PoprawUMRCH(const bills::StoredBill& rstDok, qint32 par_indbio);
    // A new bill for the contract `par_numumo` of the contractor `par_indbio`. An open correction
    // is first turned into a new bill, so the bill is always saved as a new one.
    Q_INVOKABLE void RachunekUmowy(const QString& par_numumo, qint32 par_indbio);
    Q_INVOKABLE void RejestrChange();

    Q_INVOKABLE void KarOdczyt(const QString& opcja) override;
    Q_INVOKABLE bool KarZapisz(const QString& opcja) override;
    // The open database changed: the form goes without writing anything.
    Q_INVOKABLE void BaseChange() override;

    bool ZapiszDokument();
    void DokumentCzysc();
    // Shown modeless over `owner`, in the normal window state.
    void Pokaz(QWidget* owner);

    // The form's values as the save takes them.
    bills::DaneRachunku Dane() const;
    const bills::BillCalculation& model() const { return calc_; }
    QString NumerPoprzedni() const { return numerPoprzedni_; }
    Ui::dokUMRCH* controls() const { return ui.get(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void bind();
    void DokumentNowy();
    void NumerUstaw();
    void kontrahentZmiana();
    void zleceniobiorcy();
    void UmowaWczytaj();
    void platnoscKrok();
    void dniKrok();
    void dataWyjscie();
    void pokaz(const QStringList& names);
    void slownik(const QString& name, const QString& program = QString());
    // The payment days: read as part of a window's read (throws), or with the busy file told.
    void dniWypelnij(bool czytaj = false);
    bool poprawa() const;
    QString zrodloUmow(qint32 indbio) const;

    std::unique_ptr<Ui::dokUMRCH> ui;
    bills::BillCalculation calc_;
    QString numerPoprzedni_;
    std::optional<definitions::WersjaDokumentu> wersjaPoprzednia_;  // the stored bill as loaded
    bool odczytany_ = true;     // its lists were read when it was loaded
    int echo_ = 0;              // while the model's changes are shown
    bool zUmowy_ = false;       // filled for a contract by the program, not yet saved
    QVariant fplPokazana_;      // the payment form whose terms the form shows
    // The contract whose terms the form holds: a choice that could not be read goes back to it.
    QVariant umowaWczytana_;
    // The contractor whose contracts the "Umowa" box offers.
    std::optional<qint32> kontrahentWczytany_;
    bool fplWraca_ = false;     // the payment form put back after its read failed
    QPointer<QWidget> slownik_;  // the dictionary opened by Insert
};

namespace bills {
// Opens the contract of a bill in the contract list; the contracts folder installs it (until then
// it does nothing).
using PodgladUmowy = std::function<void(const QString& numumo)>;
void UstawPodgladUmowy(PodgladUmowy podglad);
void PokazUmowe(const QString& numumo);
}  // namespace bills
