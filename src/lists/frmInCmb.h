// The choice box over a list read from the open database, and InputCombo, which asks through it.
#pragma once

#include "platform/dao/dao.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class frmInCmb;
}

namespace controls {
class QorCombo;
}

namespace lists {

class frmInCmb : public QDialog {
    Q_OBJECT

public:
    explicit frmInCmb(QWidget* parent = nullptr);
    ~frmInCmb() override;

    // True after "OK", False after "Anuluj", Esc or closing the box.
    bool Ok = false;

    void SetPrompt(const QString& prompt);
    controls::QorCombo* Choice() const;

private:
    void cmdOk_Click();
    void cmdAnuluj_Click();

    std::unique_ptr<Ui::frmInCmb> ui_;
};

// Asks for a value chosen from the rows of `sql` on the open database (first column the value,
// second the text shown) in a fresh modal box, with `defaultValue` chosen at first (Null: none).
// With an empty SQL the choice stays empty. Returns the chosen value after "OK" (Null when nothing
// was chosen), Null otherwise. A failing query throws to the caller, after a file another user's
// long operation holds has been waited for visibly (core::ReadStep).
dao::Value InputCombo(const QString& prompt, const QString& caption, const dao::Value& defaultValue,
                      std::optional<int> left, std::optional<int> top, const QString& sql);

}  // namespace lists
