/*
 * Shows a fixed-size text box modally over the MDI window at a given or designed place, and
 * returns the text typed when OK was pressed. PlaceInputBox is shared with the choice box.
 */
#include "lists/frmInput.h"

#include "core/forms.h"
#include "lists/layouts.h"
#include "ui_frmInput.h"

namespace lists {

namespace {
// Designed place and size of the input boxes, in twips.
constexpr int kDesignedLeft = 3045;
constexpr int kDesignedTop = 3330;
}  // namespace

frmInput::frmInput(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::frmInput>()) {
    ui_->setupUi(this);
    setFixedSize(TwipsToPixels(5700), TwipsToPixels(2085));
    connect(ui_->cmdOk, &QPushButton::clicked, this, &frmInput::cmdOk_Click);
    connect(ui_->cmdAnuluj, &QPushButton::clicked, this, &frmInput::cmdAnuluj_Click);
}

frmInput::~frmInput() = default;

QString frmInput::Text() const { return ui_->txtInput->text(); }

void frmInput::cmdOk_Click() {
    Ok = true;
    accept();
}

void frmInput::cmdAnuluj_Click() {
    Ok = false;
    reject();
}

// Each coordinate falls back to its designed place on its own: a given left with no top uses
// kDesignedTop.
void PlaceInputBox(QDialog& box, std::optional<int> left, std::optional<int> top) {
    box.move(TwipsToPixels(left.value_or(kDesignedLeft)), TwipsToPixels(top.value_or(kDesignedTop)));
}

QString InputText(const QString& prompt, const QString& caption, const QString& defaultText, std::optional<int> left,
                  std::optional<int> top) {
    frmInput box(qobject_cast<QWidget*>(core::MdiWindow()));
    box.setWindowTitle(caption);
    // The label and the edit are looked up by their object names from the designed form.
    box.findChild<QLabel*>(QStringLiteral("labOpis"))->setText(prompt);
    box.findChild<QLineEdit*>(QStringLiteral("txtInput"))->setText(defaultText);
    PlaceInputBox(box, left, top);
    box.exec();
    // Cancelling and confirming an empty text both give the empty text.
    return box.Ok ? box.Text() : QString();
}

}  // namespace lists
