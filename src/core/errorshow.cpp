#include "core/errorshow.h"

#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDebug>

namespace core {
namespace {
ErrorObserver& observer() {
    static ErrorObserver o;
    return o;
}
}  // namespace

ErrorInfo ErrorFrom(const std::exception& e) {
    if (auto* d = dynamic_cast<const dao::DaoError*>(&e)) return {d->number, d->source, d->description};
    return ProgramError(0, QString::fromUtf8(e.what()));
}

ErrorInfo ProgramError(qint32 number, const QString& description) {
    return {number, QStringLiteral("Zelmor"), description};
}

void SetErrorObserver(ErrorObserver o) { observer() = std::move(o); }

void ErrorShow(const QString& tag, const ErrorInfo& error) {
    qWarning().noquote() << "Error" << error.number << error.source << tag << error.description;
    if (observer()) observer()(tag, error);
    ui::MsgBox(QStringLiteral("Błąd nr %1\n%2\n\n%3").arg(error.number).arg(error.description, tag),
               ui::Buttons::Ok, ui::Icon::Critical);
}

void ErrorShow(const QString& tag, const std::exception& e) { ErrorShow(tag, ErrorFrom(e)); }

}  // namespace core
