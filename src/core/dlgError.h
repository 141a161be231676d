// The error report's dialog. core::ErrorShow reaches it through the hook that InstallErrorDialog
// sets, so the logic never needs the windows layer.
#pragma once

#include "core/errorshow.h"

#include <QDialog>

#include <memory>

namespace Ui {
class dlgError;
}

namespace core {

class dlgError : public QDialog {
    Q_OBJECT

public:
    explicit dlgError(QWidget* parent = nullptr);
    ~dlgError() override;

    // Fills the dialog with one report (number, source, description with the tag, explanation,
    // log tick box).
    void Fill(const ErrorReport& report);
    // Appends the shown error to "Error.log".
    void WriteErrorLog();
    // How the dialog ended: closed with the tick box as left, or the user ended the program.
    ErrorDialogResult Result() const;

    // The location tag of the shown error.
    QString errFunkcja;

private:
    void cmdOK_Click();
    void cmdPrzerwij_Click();
    void cmdSzczegol_Click();
    void cmdWyslij_Click();

    std::unique_ptr<Ui::dlgError> ui_;
    ErrorReport report_;
    bool przerwij_ = false;
};

// Makes ErrorShow use the dialog; called by the program at start and by window tests.
void InstallErrorDialog();

}  // namespace core
