// The responder the program installs at start: real Qt message boxes and dialogs, with Polish
// button texts, and the system's printers. Processes, links, the clock and the environment as
// PlainResponder; print jobs go to the printers themselves.
#pragma once

#include "platform/ui/plain.h"

#include <QPointer>

class QProgressDialog;

namespace ui {

class QtResponder : public PlainResponder {
public:
    Answer message(const Message& m) override;
    std::optional<QString> input(const InputRequest& r) override;
    std::optional<QString> file(const FileRequest& r) override;
    std::optional<QString> folder(const QString& title, const QString& start, QObject* owner) override;
    std::optional<QFont> font(const QFont& initial, QObject* owner) override;
    std::optional<QColor> color(const QColor& initial, QObject* owner) override;
    std::optional<QString> printer(const QString& current, QObject* owner) override;
    QStringList installedPrinters() override;
    QString defaultPrinter() override;
    std::optional<PrintChoice> printDialog(const PrintRequest& r) override;
    bool waiting(const QString& text, int waitedMs) override;

private:
    QPointer<QProgressDialog> wait_;
};

// The Polish caption of a message box button.
QString ButtonText(Answer a);

}  // namespace ui
