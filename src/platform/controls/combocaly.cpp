#include "platform/controls/combocaly.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace controls {

QString ComboCaly::Pokazany(const QString& text) { return QString(text).replace(QLatin1Char('\t'), QStringLiteral("   ")); }

QSize ComboCaly::naWpisy(const QSize& qt) const {
    // A box whose width its owner gives (its entries read only when used) keeps Qt's measure.
    if (sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon) return qt;
    const QFontMetrics fm = fontMetrics();
    int szerokosc = 0;
    for (int i = 0; i < count(); ++i) szerokosc = std::max(szerokosc, fm.horizontalAdvance(Pokazany(itemText(i))));
    QStyleOptionComboBox opcja;
    initStyleOption(&opcja);
    // A box the user types in shows its entries in an edit line, which keeps a margin each side;
    // what is typed may be longer, so it never gets narrower than Qt would make it.
    if (const QLineEdit* linia = lineEdit()) {
        const QMargins m = linia->textMargins();
        szerokosc += m.left() + m.right() + 2 * kMarginesLinii;
    }
    const QSize miara = style()->sizeFromContents(QStyle::CT_ComboBox, &opcja, QSize(szerokosc, fm.height()), this);
    return isEditable() ? miara.expandedTo(qt) : miara;
}

QSize ComboCaly::sizeHint() const { return naWpisy(QComboBox::sizeHint()); }

QSize ComboCaly::minimumSizeHint() const { return naWpisy(QComboBox::minimumSizeHint()); }

void ComboCaly::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace controls
