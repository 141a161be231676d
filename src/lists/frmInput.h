// The one-line text input box, and InputText, which asks through it.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class frmInput;
}

namespace lists {

class frmInput : public QDialog {
    Q_OBJECT

public:
    explicit frmInput(QWidget* parent = nullptr);
    ~frmInput() override;

    // True after "OK", False after "Anuluj", Esc or closing the box.
    bool Ok = false;

    QString Text() const;

private:
    void cmdOk_Click();
    void cmdAnuluj_Click();

    std::unique_ptr<Ui::frmInput> ui_;
};

// Asks for a line of text in a fresh modal box with the given caption, prompt and default text,
// placed at left and top (screen twips) when they are given. Returns the text after "OK", the
// empty text otherwise.
QString InputText(const QString& prompt, const QString& caption, const QString& defaultText,
                  std::optional<int> left = std::nullopt, std::optional<int> top = std::nullopt);

// Where a box goes: at left and top (screen twips) when given, else at its designed place.
void PlaceInputBox(QDialog& box, std::optional<int> left, std::optional<int> top);

}  // namespace lists
