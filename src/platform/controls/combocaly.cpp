#include "platform/controls/combocaly.h"

#include <QEvent>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace controls {

QString ComboCaly::Pokazany(const QString& text) { return QString(text).replace(QLatin1Char('\t'), QStringLiteral("   ")); }

QSize ComboCaly::naWpisy(const QSize& qt) const {
    // An editable box, or one whose width its owner gives (its entries read only when used), keeps
    // Qt's measure.
    if (isEditable() || sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon) return qt;
    const QFontMetrics fm = fontMetrics();
    int szerokosc = 0;
    for (int i = 0; i < count(); ++i) szerokosc = std::max(szerokosc, fm.horizontalAdvance(Pokazany(itemText(i))));
    QStyleOptionComboBox opcja;
    initStyleOption(&opcja);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opcja, QSize(szerokosc, fm.height()), this);
}

QSize ComboCaly::sizeHint() const { return naWpisy(QComboBox::sizeHint()); }

QSize ComboCaly::minimumSizeHint() const { return naWpisy(QComboBox::minimumSizeHint()); }

void ComboCaly::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace controls
