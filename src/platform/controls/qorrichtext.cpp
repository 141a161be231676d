/*
 * Wraps a QTextEdit as a form control: its key presses and viewport mouse presses are reported
 * through KeyDown and MouseDown, its text changes mark the control changed and raise Change, and
 * cursor or selection moves raise SelChange. Whole-text RTF goes through rtf::Read and
 * rtf::WriteText on the editor's own document. Selection formatting is read through uniformChar,
 * which compares the character formats of the fragments the selection overlaps, or through
 * uniformBlock, which compares the selected paragraphs' block formats. Either one gives no value
 * at the first difference.
 */
#include "platform/controls/qorrichtext.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include <cmath>

namespace controls {

QorRichText::QorRichText(QWidget* parent) : QorControl(parent), edit_(new QTextEdit(this)) {
    edit_->setAcceptRichText(false);  // pasting brings plain text, as the template editor wants
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->setTabChangesFocus(false);
    // Each indent level is rtf::kListIndent wide, so the list of indent 1 that setSelBullet
    // creates sits one such step in.
    edit_->document()->setIndentWidth(rtf::kListIndent);
    adopt(edit_);
    edit_->installEventFilter(this);
    edit_->viewport()->installEventFilter(this);
    // This fires for text set by code as well as for typing, so the control is marked changed
    // either way, but Change is held back while events are blocked.
    connect(edit_, &QTextEdit::textChanged, this, [this] {
        markChanged();
        if (!eventsBlocked()) emit Change();
    });
    connect(edit_, &QTextEdit::cursorPositionChanged, this, [this] { emit SelChange(); });
    connect(edit_, &QTextEdit::selectionChanged, this, [this] { emit SelChange(); });
}

bool QorRichText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key();
        emit KeyDown(code, key->modifiers());
        // A KeyDown handler that set the code to 0 stops the key here, before the editor sees it;
        // any other code lets the event through as it came.
        if (code == 0) return true;
    } else if (watched == edit_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        emit MouseDown(mouse->button(), mouse->position().toPoint());
    }
    return QorControl::eventFilter(watched, event);
}

QString QorRichText::TextRTF() const { return rtf::WriteText(*edit_->document()); }

rtf::ReadResult QorRichText::setTextRTF(const QString& text) {
    if (!rtf::IsRtf(text)) {
        setText(text);
        return {};
    }
    const rtf::ReadResult r = rtf::Read(text, edit_->document());
    edit_->moveCursor(QTextCursor::Start);
    return r;
}

QString QorRichText::Text() const { return edit_->toPlainText(); }

void QorRichText::setText(const QString& plain) {
    edit_->setPlainText(plain);
    edit_->document()->setIndentWidth(rtf::kListIndent);
}

rtf::ReadResult QorRichText::LoadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {false, QStringLiteral("Nie można odczytać pliku %1.").arg(path), {}};
    }
    rtf::ReadOptions options;
    // Reads at most one byte past options.maxInput, so a file longer than the limit reaches Read
    // with more than maxInput bytes rather than cut to exactly the limit.
    const QByteArray data = file.read(options.maxInput + 1);
    if (!rtf::IsRtf(data)) {
        return {false, QStringLiteral("Plik %1 nie jest dokumentem w formacie RTF.").arg(path), {}};
    }
    // Read aside first, so that a damaged file leaves the text as it was.
    QTextDocument aside;
    rtf::ReadResult r = rtf::Read(data, &aside, options);
    if (!r.ok) return r;
    // The file is parsed a second time, into the editor, only after the trial read into the
    // throwaway document succeeded.
    r = rtf::Read(data, edit_->document(), options);
    edit_->moveCursor(QTextCursor::Start);
    return r;
}

int QorRichText::SelStart() const { return edit_->textCursor().selectionStart(); }

void QorRichText::setSelStart(int start) {
    QTextCursor c = edit_->textCursor();
    // characterCount() includes the closing paragraph separator, so the last caret position is one
    // less: with text abc it is 4 and a start of 10 becomes 3. Setting only the position collapses
    // the selection.
    c.setPosition(std::clamp(start, 0, edit_->document()->characterCount() - 1));
    edit_->setTextCursor(c);
}

int QorRichText::SelLength() const {
    const QTextCursor c = edit_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void QorRichText::setSelLength(int length) {
    QTextCursor c = edit_->textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // The anchor stays at the old start and the other end is clamped as in setSelStart. A negative
    // length selects backwards: start 5 and length -3 select 2 to 5, which then reads as start 2,
    // length 3.
    c.setPosition(std::clamp(start + length, 0, edit_->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

QString QorRichText::SelText() const {
    return edit_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void QorRichText::setSelText(const QString& text) { edit_->textCursor().insertText(text); }

void QorRichText::SelectAll() { edit_->selectAll(); }

template <typename T, typename Get>
std::optional<T> QorRichText::uniformChar(Get get) const {
    const QTextCursor c = edit_->textCursor();
    if (!c.hasSelection()) return get(edit_->currentCharFormat());
    const int start = c.selectionStart(), end = c.selectionEnd();
    std::optional<T> value;
    // Walks the paragraphs from the one holding start while they begin before end, comparing every
    // fragment that overlaps [start, end); the first differing value ends the walk with no value.
    for (QTextBlock b = edit_->document()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= start || f.position() >= end) continue;
            const T v = get(f.charFormat());
            if (value && !(*value == v)) return std::nullopt;
            value = v;
        }
    }
    // When no fragment overlapped, as with a selection of only the breaks between empty
    // paragraphs, the caret's format answers.
    return value ? value : std::optional<T>(get(edit_->currentCharFormat()));
}

template <typename T, typename Get>
std::optional<T> QorRichText::uniformBlock(Get get) const {
    const QTextCursor c = edit_->textCursor();
    const QTextDocument* doc = edit_->document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    std::optional<T> value;
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        const T v = get(b);
        if (value && !(*value == v)) return std::nullopt;
        value = v;
        if (b == last) break;
    }
    return value;
}

void QorRichText::mergeChar(const QTextCharFormat& f) { edit_->mergeCurrentCharFormat(f); }

std::optional<QString> QorRichText::SelFontName() const {
    return uniformChar<QString>([this](const QTextCharFormat& f) {
        const QStringList families = f.fontFamilies().toStringList();
        return families.isEmpty() ? edit_->document()->defaultFont().family() : families.first();
    });
}

void QorRichText::setSelFontName(const QString& family) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    mergeChar(f);
}

std::optional<double> QorRichText::SelFontSize() const {
    return uniformChar<double>([this](const QTextCharFormat& f) {
        return f.fontPointSize() > 0 ? f.fontPointSize() : edit_->document()->defaultFont().pointSizeF();
    });
}

void QorRichText::setSelFontSize(double points) {
    if (!(points > 0)) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeChar(f);
}

std::optional<bool> QorRichText::SelBold() const {
    return uniformChar<bool>([](const QTextCharFormat& f) { return f.fontWeight() > QFont::Medium; });
}

void QorRichText::setSelBold(bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeChar(f);
}

std::optional<bool> QorRichText::SelItalic() const {
    return uniformChar<bool>([](const QTextCharFormat& f) { return f.fontItalic(); });
}

void QorRichText::setSelItalic(bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeChar(f);
}

std::optional<bool> QorRichText::SelUnderline() const {
    return uniformChar<bool>([](const QTextCharFormat& f) { return f.fontUnderline(); });
}

void QorRichText::setSelUnderline(bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeChar(f);
}

std::optional<Qt::Alignment> QorRichText::SelAlignment() const {
    const auto a = uniformBlock<int>([](const QTextBlock& b) {
        // Reduces each paragraph to one of three values so that flags such as AlignAbsolute do not
        // make equal alignments differ; AlignJustify reads as left and AlignTrailing as right.
        const Qt::Alignment h = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignHCenter) return int(Qt::AlignHCenter);
        if (h & (Qt::AlignRight | Qt::AlignTrailing)) return int(Qt::AlignRight);
        return int(Qt::AlignLeft);
    });
    if (!a) return std::nullopt;
    return Qt::Alignment(*a);
}

void QorRichText::setSelAlignment(Qt::Alignment alignment) { edit_->setAlignment(alignment); }

std::optional<bool> QorRichText::SelBullet() const {
    return uniformBlock<bool>([](const QTextBlock& b) { return b.textList() != nullptr; });
}

void QorRichText::setSelBullet(bool on) {
    QTextCursor c = edit_->textCursor();
    c.beginEditBlock();
    // Out of any list first; on, the paragraphs then form one new list.
    const QTextDocument* doc = edit_->document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        // Each paragraph leaves its list and loses its indent before any new list is made, so the
        // new list takes all of them and no earlier list's indent remains.
        if (QTextList* list = b.textList()) list->remove(b);
        QTextCursor bc(b);
        QTextBlockFormat f = b.blockFormat();
        f.setIndent(0);
        bc.setBlockFormat(f);
        if (b == last) break;
    }
    if (on) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        lf.setIndent(1);
        // createList over the still-selected cursor makes one list of all the selected paragraphs.
        c.createList(lf);
    }
    c.endEditBlock();
}

std::optional<int> QorRichText::SelIndent() const {
    return uniformBlock<int>([](const QTextBlock& b) {
        // leftMargin is in pixels; it is given in twips, rounded to the nearest whole twip.
        return int(std::lround(b.blockFormat().leftMargin() * rtf::kTwipsPerPixel));
    });
}

bool QorRichText::changeSelIndent(int twips) {
    QTextCursor c = edit_->textCursor();
    const QTextDocument* doc = edit_->document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    bool all = true;
    c.beginEditBlock();
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        const double margin = f.leftMargin() + twips / rtf::kTwipsPerPixel;
        // The small tolerance lets a margin brought back to zero through floating-point steps,
        // such as -1e-9, count as zero (stored as 0 by the max below) rather than as negative.
        if (margin < -0.001) {
            all = false;
        } else {
            f.setLeftMargin(std::max(margin, 0.0));
            QTextCursor(b).setBlockFormat(f);
        }
        if (b == last) break;
    }
    c.endEditBlock();
    return all;
}

}  // namespace controls
