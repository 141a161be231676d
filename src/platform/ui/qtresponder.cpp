/*
 * Shows the program's requests as Qt dialogs. Each method builds its dialog over the window
 * ParentOf picks, runs it modally, and turns what the user did into the responder's result, with
 * std::nullopt when the user cancels. message() makes one button per Answer, captioned by
 * ButtonText, and finds the answer again through the button that was clicked. waiting() is called
 * again and again during one wait with the time waited so far. It keeps a single progress dialog
 * in wait_ across those calls, and a negative time ends the wait.
 */
#include "platform/ui/qtresponder.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QHash>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>

namespace ui {

namespace {

// The parent is the owner when it is a widget, else the active window, else the first visible main
// window. With none of these the dialog gets no parent.
QWidget* ParentOf(QObject* owner) {
    if (auto* w = qobject_cast<QWidget*>(owner)) return w;
    if (QWidget* active = QApplication::activeWindow()) return active;
    // Between two windows (a wait dialog just closed) none is active: the box stands over the
    // program's main window and takes its icon, as it does over any window it is asked from.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

// Waits shorter than this many milliseconds show no dialog at all.
constexpr int kWaitShownMs = 500;

// An empty title falls back to the program's title.
QString TitleOr(const QString& title) { return title.isEmpty() ? AppTitle() : title; }

// Answer::None and any value the switch does not list get no icon.
QMessageBox::Icon IconOf(Icon icon) {
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Cancel and Abort take the reject role, so QMessageBox treats them as a refusal. Ok, Retry and
// Ignore all fall to the accept role.
QMessageBox::ButtonRole RoleOf(Answer a) {
    switch (a) {
    case Answer::Cancel:
    case Answer::Abort: return QMessageBox::RejectRole;
    case Answer::Yes: return QMessageBox::YesRole;
    case Answer::No: return QMessageBox::NoRole;
    default: return QMessageBox::AcceptRole;
    }
}

}  // namespace

// Answer::None has no caption and gives an empty string.
QString ButtonText(Answer a) {
    switch (a) {
    case Answer::Ok: return QStringLiteral("OK");
    case Answer::Cancel: return QStringLiteral("Anuluj");
    case Answer::Abort: return QStringLiteral("Przerwij");
    case Answer::Retry: return QStringLiteral("Ponów");
    case Answer::Ignore: return QStringLiteral("Ignoruj");
    case Answer::Yes: return QStringLiteral("Tak");
    case Answer::No: return QStringLiteral("Nie");
    case Answer::None: break;
    }
    return QString();
}

// Buttons appear in the order ButtonAnswers yields them. The hash maps each button back to its
// Answer once the box closes.
Answer QtResponder::message(const Message& m) {
    QMessageBox box(ParentOf(m.owner));
    box.setWindowTitle(TitleOr(m.title));
    box.setText(m.text);
    box.setIcon(IconOf(m.icon));
    const QList<Answer> answers = ButtonAnswers(m.buttons);
    // QMessageBox lays buttons out by role, so positions are kept here, in the order given.
    QList<QPushButton*> added;
    QHash<QAbstractButton*, Answer> byButton;
    QPushButton* cancel = nullptr;
    for (const Answer a : answers) {
        QPushButton* b = box.addButton(ButtonText(a), RoleOf(a));
        added << b;
        byButton.insert(b, a);
        if (a == Answer::Cancel) cancel = b;
    }
    // defaultButton counts from 1. With Yes, No and defaultButton 2, def is 1, so No is the
    // default; 0 or a number past the last button picks the first one.
    const int def = m.defaultButton - 1;
    box.setDefaultButton(added.value(def >= 0 && def < added.size() ? def : 0));
    // Esc and the close box answer Cancel where there is one, and OK on a box with only OK.
    if (cancel)
        box.setEscapeButton(cancel);
    else if (added.size() == 1)
        box.setEscapeButton(added.first());
    box.exec();
    // clickedButton() finds no entry when the box closed without a button of its own. The answer
    // is then Cancel if the box had one, else the message's default answer.
    return byButton.value(box.clickedButton(), cancel ? Answer::Cancel : DefaultAnswer(m));
}

// With choices the dialog is a fixed drop-down list, and defaultText selects the entry to start
// on. Without choices it is a free text field.
std::optional<QString> QtResponder::input(const InputRequest& r) {
    QInputDialog dlg(ParentOf(r.owner));
    dlg.setWindowTitle(TitleOr(r.title));
    dlg.setLabelText(r.prompt);
    dlg.setOkButtonText(ButtonText(Answer::Ok));
    dlg.setCancelButtonText(ButtonText(Answer::Cancel));
    if (!r.choices.isEmpty()) {
        dlg.setComboBoxItems(r.choices);
        dlg.setComboBoxEditable(false);
    }
    dlg.setTextValue(r.defaultText);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

// The overwrite question is switched off only when the request asks for no prompt. An empty path
// means the user cancelled, and a chosen path comes back with the platform's separators.
std::optional<QString> QtResponder::file(const FileRequest& r) {
    const QString start = FileDialogStart(r);
    QFileDialog::Options options;
    if (!r.overwritePrompt) options |= QFileDialog::DontConfirmOverwrite;
    const QString filter = FileFilterToQt(r.filter);
    QWidget* parent = ParentOf(r.owner);
    const QString path = r.save ? QFileDialog::getSaveFileName(parent, r.title, start, filter, nullptr, options)
                                : QFileDialog::getOpenFileName(parent, r.title, start, filter, nullptr, options);
    if (path.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(path);
}

// An empty start folder opens the user's documents folder.
std::optional<QString> QtResponder::folder(const QString& title, const QString& start, QObject* owner) {
    const QString path = QFileDialog::getExistingDirectory(ParentOf(owner), title, start.isEmpty() ? DocumentsFolder() : start,
                                                           QFileDialog::ShowDirsOnly);
    if (path.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(path);
}

// ok stays false when the user cancels, and then the chosen font is ignored.
std::optional<QFont> QtResponder::font(const QFont& initial, QObject* owner) {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, ParentOf(owner));
    if (!ok) return std::nullopt;
    return f;
}

// The dialog returns an invalid colour on cancel, and that becomes std::nullopt.
std::optional<QColor> QtResponder::color(const QColor& initial, QObject* owner) {
    const QColor c = QColorDialog::getColor(initial, ParentOf(owner));
    if (!c.isValid()) return std::nullopt;
    return c;
}

// The current printer is preselected when it is named. The result is the printer the user left
// selected.
std::optional<QString> QtResponder::printer(const QString& current, QObject* owner) {
    QPrinter printer;
    if (!current.isEmpty()) printer.setPrinterName(current);
    QPrintDialog dlg(&printer, ParentOf(owner));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return printer.printerName();
}

QStringList QtResponder::installedPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString QtResponder::defaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

// The copy count is at least 1, so a request for 0 copies starts at 1. minPage and maxPage bound
// the range the user may type.
std::optional<PrintChoice> QtResponder::printDialog(const PrintRequest& r) {
    QPrinter printer;
    if (!r.printer.isEmpty()) printer.setPrinterName(r.printer);
    printer.setCopyCount(std::max(1, r.copies));
    printer.setFromTo(r.fromPage, r.toPage);
    QPrintDialog dlg(&printer, ParentOf(r.owner));
    dlg.setMinMax(r.minPage, r.maxPage);
    // Pages only go to an installed printer: no selection to print, no file in its place.
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    PrintChoice c;
    c.printer = printer.printerName();
    c.copies = printer.copyCount();
    c.collate = printer.collateCopies();
    // range is true only when the user chose a page range; firstPage and lastPage are read from
    // the printer in every case.
    c.range = printer.printRange() == QPrinter::PageRange;
    c.firstPage = printer.fromPage();
    c.lastPage = printer.toPage();
    return c;
}

// A negative waitedMs ends the wait and removes the dialog. Since wait_ is a QPointer, deleting it
// when no dialog was shown deletes nothing.
bool QtResponder::waiting(const QString& text, int waitedMs) {
    if (waitedMs < 0) {
        delete wait_;
        return true;
    }
    // A short wait passes unseen; a longer one shows what the program waits for and lets the user
    // give up, and the windows repaint meanwhile.
    if (!wait_ && waitedMs >= kWaitShownMs) {
        wait_ = new QProgressDialog(text, ButtonText(Answer::Abort), 0, 0, ParentOf(nullptr));
        wait_->setWindowTitle(AppTitle());
        wait_->setWindowModality(Qt::ApplicationModal);
        wait_->setMinimumDuration(0);
        wait_->show();
    }
    // Until the modal dialog stands, the user's input waits: it must not reach the other windows.
    QCoreApplication::processEvents(wait_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // The result is false only after the user pressed Abort. Before the dialog appears the wait
    // always goes on.
    return !(wait_ && wait_->wasCanceled());
}

}  // namespace ui
