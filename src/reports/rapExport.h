// The export dialog "Zapisz, wyślij raport": the file, its format and the format's parameters, the
// company logo left out or not, and a mail with the file attached after the export. The print
// dialog opens it and hands it the export itself (the report run with the option "Export").
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class rapExport;
}
class rapExppar;

class rapExport : public QDialog {
    Q_OBJECT

public:
    // Runs the export of the chosen template into the options' file, without the company logo when
    // asked; true when the file was written (failures are reported by the run itself).
    using Eksport = std::function<bool(bool bezLogo)>;

    explicit rapExport(Eksport eksport, QWidget* parent = nullptr);
    ~rapExport() override;

    // For the kind "swkon" and an id above 0: the firm's address, else the first address of its
    // contact persons, becomes the chosen addressee. Any other kind leaves the addressee as it is.
    void ExpUstawEmail(const QString& rodzaj, qint32 id);

    // The file's base name (also the mail's subject).
    QString NazwaBazowa() const { return nazwa_; }

    // Modal until closed: a failed export shows the dialog again with what the user chose.
    int exec() override;
    // The remembered choices were read: false (a busy store or file, told) leaves the dialog
    // nothing it may store, and it is not shown.
    bool Odczytany() const { return odczytany_; }

    void cmdOK_Click();
    void cmdParametry_Click();
    void txtPlik_ButtonClick();

private:
    void cmbFormat_Change();
    qint16 kod() const;

    std::unique_ptr<Ui::rapExport> ui;
    std::unique_ptr<rapExppar> parametry_;
    Eksport eksport_;
    QString nazwa_;
    bool pokazPonownie_ = false;
    bool wPetli_ = false;
    bool odczytany_ = false;
};
