#include "core/widgetShell.h"

#include "core/errorshow.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "platform/controls/qorcombo.h"

#include <QCoreApplication>
#include <QTimer>

namespace core {
namespace {

constexpr int kMinute = 60000;

QTimer* refreshTimer() {
    MdiFrame* frame = MdiFrameOf();
    return frame ? frame->RefreshTimer() : nullptr;
}

}  // namespace

void AutoRefreshStart(qint16 minutes) {
    QTimer* timer = refreshTimer();
    if (minutes <= 0) {
        if (timer) timer->stop();
        return;
    }
    if (timer) timer->start(kMinute);
    shellState().AutoRefreshLicznik = 0;
}

void AutoRefreshTick() {
    try {
        auto* mdi = qobject_cast<QWidget*>(MdiWindow());
        QPointer<QWidget> active = FormActive();
        const std::optional<QString> name = active ? std::optional<QString>(FormName(active)) : std::nullopt;
        switch (AutoRefreshLicz(mdi && mdi->isMinimized(), name)) {
        case AutoRefreshKrok::Nic:
            return;
        case AutoRefreshKrok::Zatrzymaj:
            throw ProgramException(ProgramError(ErrOverflow, QStringLiteral("Przepełnienie licznika odświeżania")));
        case AutoRefreshKrok::Odswiez: {
            {
                // Every list in one step: a busy file is waited for and told once, not once a list.
                const ReadStep krok;
                FormBroadcast(FormByPrefix({QStringLiteral("kar")}), "KarRefresh", {true});
            }
            QCoreApplication::processEvents();
            if (active) FormActivate(active);
            return;
        }
        }
    } catch (...) {
        // No message: the timer just stays off until it is started again.
        if (QTimer* timer = refreshTimer()) timer->stop();
    }
}

void GridRefreshAll() {
    FormBroadcast(FormByPrefix({QStringLiteral("kar"), QStringLiteral("daj")}), "GridRefresh");
    QCoreApplication::processEvents();
}

void RozmiarMDIUstaw(const QString& text) {
    auto* mdi = qobject_cast<QWidget*>(MdiWindow());
    if (!mdi) return;
    const std::optional<QSize> size = RozmiarMDIParse(text);
    if (!size) {
        mdi->setWindowState((mdi->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
        return;
    }
    mdi->setWindowState(mdi->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    // The size given is the outer one, frame included; the position stays.
    const QSize frame = mdi->frameGeometry().size() - mdi->geometry().size();
    mdi->resize(*size - frame);
}

void WykluczeniaUstaw(controls::QorCombo& combo, const RowSource& source, const QString& table,
                      const QString& column, const QString& user) {
    const std::shared_ptr<dao::Database> database = session::state().BazaDanych;
    if (!database || !session::state().BazaPolaczona) throw ProgramException(ProgramError(ErrInvalidCall, QStringLiteral("Brak otwartej bazy danych")));
    const std::optional<QList<qint64>> wykluczone = WykluczeniaLista(*database, user, table);
    if (!wykluczone) {
        // Exclusions that could not be read (told), or not in their stored form, hide every row:
        // rights fail closed. No row
        // source stays, so that the combo's next refresh asks its owner to read them again.
        combo.setSql(QString());
        combo.Clear();
        return;
    }
    combo.setSql(WykluczeniaSql(source, column, *wykluczone));
    combo.Refresh();
}

void MdiBringForward() {
    auto* mdi = qobject_cast<QWidget*>(MdiWindow());
    if (!mdi) return;
    mdi->showMaximized();
    mdi->raise();
    mdi->activateWindow();
}

}  // namespace core
