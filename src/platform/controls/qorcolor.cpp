/*
 * Draws a colour chooser as a tool button whose icon is a swatch of the current colour number,
 * with a menu offering the automatic colour or a colour picked through the ui layer's dialog.
 * ToQColor decodes colour numbers: the automatic value, system colours flagged by the top bit and
 * resolved through the application palette, or plain RGB packed low byte first. Each change of the
 * value or of the automatic colour repaints the swatch; user choices and setValue raise Change
 * unless events are blocked.
 */
#include "platform/controls/qorcolor.h"

#include "platform/ui/ui.h"

#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

namespace controls {

namespace {

// The system colour indexes the stored numbers use, mapped to the palette roles that play the part.
QColor systemColor(int index) {
    // The palette is read on each call, so a palette change shows at the next decode.
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5: return pal.color(QPalette::Base);            // window background
    case 6: return pal.color(QPalette::WindowText);      // window frame
    case 7: return pal.color(QPalette::WindowText);      // menu text
    case 8: return pal.color(QPalette::Text);            // window text
    case 9: return pal.color(QPalette::HighlightedText); // caption text
    case 2: case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 12: case 3: return pal.color(QPalette::Mid);
    case 0: case 10: case 11: case 15: return pal.color(QPalette::Button);
    case 16: return pal.color(QPalette::Dark);
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Text);
    case 20: return pal.color(QPalette::Light);
    case 21: return pal.color(QPalette::Shadow);
    case 22: return pal.color(QPalette::Midlight);
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    // Any other index falls back to the window colour.
    default: return pal.color(QPalette::Window);
    }
}

}  // namespace

QorColor::QorColor(QWidget* parent) : QorControl(parent) {
    button_ = new QToolButton(this);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button_->setIconSize(QSize(40, 14));
    auto* menu = new QMenu(button_);
    connect(menu->addAction(QStringLiteral("Automatyczny")), &QAction::triggered, this,
            [this] { userChose(Automatic); });
    connect(menu->addAction(QStringLiteral("Inny kolor...")), &QAction::triggered, this, [this] {
        // The dialog opens on the colour now shown; an empty or invalid answer leaves the value as
        // it is.
        const auto chosen = ui::current().color(ToQColor(value_, automatic_), this);
        if (chosen && chosen->isValid()) userChose(FromQColor(*chosen));
    });
    button_->setMenu(menu);
    adopt(button_);
    layout()->setAlignment(button_, Qt::AlignLeft | Qt::AlignVCenter);
    // Until the owner sets one, the automatic colour shows as the palette's base colour.
    automatic_ = QApplication::palette().color(QPalette::Base);
    paintSwatch();
}

QColor QorColor::ToQColor(qint64 value, const QColor& automatic) {
    // An invalid automatic colour, the default argument, falls back to system colour 5.
    if (value == Automatic) return automatic.isValid() ? automatic : systemColor(5);
    // Only the low 32 bits count, so a number stored negative, such as -2147483624, becomes
    // 0x80000018 and is read as a system colour.
    const quint32 bits = quint32(value & 0xFFFFFFFF);
    // The system index is the low byte alone: 0x80000018 gives index 24.
    if (bits & 0x80000000u) return systemColor(int(bits & 0xFF));
    // Red sits in the low byte, then green, then blue: 0x0000FF80 gives red 128, green 255, blue
    // 0.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

qint64 QorColor::FromQColor(const QColor& color) {
    // Packs the colour back the same way and drops alpha: red 128, green 255, blue 0 give 0xFF80.
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

void QorColor::setAutomaticColor(const QColor& color) {
    automatic_ = color;
    paintSwatch();
}

void QorColor::setValue(qint64 value) {
    if (value != value_) markChanged();
    value_ = value;
    paintSwatch();
    if (!eventsBlocked()) emit Change();
}

void QorColor::userChose(qint64 value) {
    // Unlike setValue, choosing the colour already held raises nothing.
    if (value == value_) return;
    value_ = value;
    markChanged();
    paintSwatch();
    if (!eventsBlocked()) emit Change();
}

// The swatch takes the icon size and is filled with the decoded colour; the outline rect is one
// pixel smaller so its right and bottom edges fall inside the pixmap.
void QorColor::paintSwatch() {
    QPixmap swatch(button_->iconSize());
    swatch.fill(ToQColor(value_, automatic_));
    QPainter p(&swatch);
    p.setPen(QApplication::palette().color(QPalette::WindowText));
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    p.end();
    button_->setIcon(QIcon(swatch));
    // The tooltip names the automatic colour; any other value clears it.
    button_->setToolTip(value_ == Automatic ? QStringLiteral("Automatyczny") : QString());
}

}  // namespace controls
