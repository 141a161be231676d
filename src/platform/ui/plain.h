// The responder in force until the program installs its own: it shows nothing. Messages get their
// preselected button, dialogs are cancelled, no printer is installed; processes, links, the clock and the environment are
// the real ones.
#pragma once

#include "platform/ui/ui.h"

namespace ui {

class PlainResponder : public Responder {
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
    QString printFile(const QString& printer) override;
    qint64 startProcess(const ProcessRequest& r) override;
    bool openUrl(const QString& url, const Failed& failed = {}) override;
    QDateTime now() override;
    QString env(const QString& name) override;
};

}  // namespace ui
