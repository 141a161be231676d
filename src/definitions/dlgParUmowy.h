// "Parametry umów": the PIT-8A limit and the whole-złoty tax base of the open company database.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace definitions {

class dlgParUmowy : public QDialog {
    Q_OBJECT

public:
    explicit dlgParUmowy(QWidget* parent = nullptr);

    QLineEdit* txtKwota8A;
    QCheckBox* chkZaoPodst;

public slots:
    void cmdOK_Click();
};

// The menu command: opens the dialog modeless over the main window (one at a time).
void DlgParUmowyPokaz();

}  // namespace definitions
