// A choice box as wide and as high as its entries need in the font it is shown in. Qt measures a
// box's least size once, with the entries and the font it has then: entries filled in later, or a
// desktop font changed after, would show cut in a layout that gave the box only that size.
#pragma once

#include <QComboBox>

namespace controls {

class ComboCaly : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The pixels an edit line keeps clear each side of its text.
    static constexpr int kMarginesLinii = 2;
    // The text the closed box shows for an entry.
    static QString Pokazany(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    QSize naWpisy(const QSize& qt) const;
};

}  // namespace controls
