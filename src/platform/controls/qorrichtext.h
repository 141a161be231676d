// The rich-text box: RTF in and out of a text editor through platform/rtf, the selection's
// formatting as the template editor and the contract form read and set it, and its events.
// A selection whose characters (or paragraphs) differ in a property reads as no value (mixed).
#pragma once

#include "platform/controls/controls.h"
#include "platform/rtf/rtf.h"

#include <optional>

class QTextCharFormat;
class QTextEdit;

namespace controls {

class QorRichText : public QorControl {
    Q_OBJECT

public:
    explicit QorRichText(QWidget* parent = nullptr);

    QTextEdit* editor() const { return edit_; }

    // The whole text as RTF. A text that is not RTF is taken as plain text.
    QString TextRTF() const;
    rtf::ReadResult setTextRTF(const QString& text);
    // The whole text as plain text.
    QString Text() const;
    void setText(const QString& plain);
    // Replaces the whole text with an RTF file; a file that cannot be read or is not (whole) RTF
    // leaves the text as it was and gives the reason.
    rtf::ReadResult LoadFile(const QString& path);

    int SelStart() const;
    void setSelStart(int start);  // the selection collapses there
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    // Replaces the selection (or inserts at the caret) with plain text in the caret's format.
    void setSelText(const QString& text);
    void SelectAll();

    std::optional<QString> SelFontName() const;
    void setSelFontName(const QString& family);
    std::optional<double> SelFontSize() const;
    void setSelFontSize(double points);
    std::optional<bool> SelBold() const;
    void setSelBold(bool on);
    std::optional<bool> SelItalic() const;
    void setSelItalic(bool on);
    std::optional<bool> SelUnderline() const;
    void setSelUnderline(bool on);
    std::optional<Qt::Alignment> SelAlignment() const;  // Qt::AlignLeft, AlignHCenter, AlignRight
    void setSelAlignment(Qt::Alignment alignment);
    std::optional<bool> SelBullet() const;
    // On: the selected paragraphs become one bulleted list (bullet indent 200 twips); off: plain.
    void setSelBullet(bool on);
    // The selected paragraphs' left indent, in twips.
    std::optional<int> SelIndent() const;
    // Changes each selected paragraph's left indent by `twips`; a paragraph whose indent would
    // become negative is left as it was. False when any was.
    bool changeSelIndent(int twips);

signals:
    void Change();
    void SelChange();
    // Before the box handles a key; setting keyCode to 0 swallows it.
    void KeyDown(int& keyCode, Qt::KeyboardModifiers modifiers);
    void MouseDown(Qt::MouseButton button, const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename T, typename Get>
    std::optional<T> uniformChar(Get get) const;
    template <typename T, typename Get>
    std::optional<T> uniformBlock(Get get) const;
    void mergeChar(const QTextCharFormat& f);

    QTextEdit* edit_;
};

}  // namespace controls
