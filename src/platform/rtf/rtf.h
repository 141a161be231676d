// RTF read into a QTextDocument and written from one, and the safe fill of template placeholders.
//
// The reader takes what contract and bill templates use: font and colour tables, character
// formatting, paragraph alignment, indents and spacing, tab stops, bullets and numbered paragraphs
// (old \pn and the list tables), line and page breaks, tables, \'hh in the document's code page,
// \uN with its fallback, PNG and JPEG pictures. Destinations it does not know are skipped whole;
// fields keep their result text. Nothing a document names is opened or followed.
//
// Lengths: the document holds pixels at 96 dpi, RTF holds twips, so one pixel is 15 twips.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

class QTextDocument;

namespace rtf {

inline constexpr double kTwipsPerPixel = 15.0;
// A bullet's indent (200 twips): the indent width of every document the reader fills.
inline constexpr double kListIndent = 200.0 / kTwipsPerPixel;

// Bounds that keep any file a user opens or a database holds from exhausting the program.
struct ReadOptions {
    qsizetype maxInput = 64 * 1024 * 1024;    // bytes of RTF; a larger file is refused
    int maxDepth = 256;                       // group nesting; deeper is a damaged file
    qsizetype maxPicture = 16 * 1024 * 1024;  // bytes of one picture; a larger one is skipped
    int maxPictureSide = 10000;               // pixels; a larger picture is skipped
    int maxTableColumns = 64;                 // further cells of a row join its last cell
};

struct ReadResult {
    bool ok = true;
    QString error;         // why the text is not (wholly) read; empty when ok
    QStringList skipped;   // what was left out (pictures that cannot be shown, ...)
    explicit operator bool() const { return ok; }
};

// Whether the text starts as an RTF document does ("{\rtf", leading white space allowed).
bool IsRtf(const QByteArray& data);
bool IsRtf(const QString& text);

// Replaces the content of `doc` with the document in `data` (bytes; \'hh and 8-bit text in the
// document's code page). A damaged document keeps what was read before the damage and gives an
// error; input that is not RTF or too large leaves `doc` empty.
ReadResult Read(const QByteArray& data, QTextDocument* doc, const ReadOptions& options = {});
// The same for RTF held as text (a memo column): characters beyond ASCII stand for themselves.
ReadResult Read(const QString& text, QTextDocument* doc, const ReadOptions& options = {});

// The document as RTF 1.x: Windows-1250 \'hh for the letters of that code page, \uN for the rest,
// a font and colour table of what is used. Pure ASCII, so it can be held as text.
QByteArray Write(const QTextDocument& doc);
QString WriteText(const QTextDocument& doc);

// The plain text of an RTF document as the reader sees it (paragraphs separated by '\n').
QString PlainText(const QString& rtfText);

// Characters as the user sees them: a letter with combining marks, a character beyond the BMP,
// a Polish letter each count one; a paragraph break counts one.
int VisibleLength(const QString& plain);

// `value` as RTF text that shows exactly the value and cannot change the formatting around it:
// \ { } escaped, line breaks as \line, tabs as \tab, other control characters dropped, letters
// beyond ASCII as \uN with the Windows-1250 byte (or '?') as fallback inside {\uc1 ...}.
QString EscapeValue(const QString& value);

// The values of a template's placeholders, each under its placeholder ("@" + field name).
class Placeholders {
public:
    // A text value: escaped when it is filled in, so it shows exactly as given.
    void set(const QString& placeholder, const QString& value);
    // A value that is RTF already (a block with its own paragraph marks): written as it is.
    void setRtf(const QString& placeholder, const QString& rtfValue);

    struct Value {
        QString rtf;  // as it goes into the document
    };
    // The longest placeholder whose characters stand at `at` in `text`, or nullptr.
    const QPair<QString, Value>* match(QStringView text, qsizetype at) const;
    bool isEmpty() const { return values_.isEmpty(); }

private:
    void put(const QString& placeholder, QString rtf);
    QList<QPair<QString, Value>> values_;  // longest placeholder first
};

// Fills every placeholder of `values` standing together in the RTF source in one pass from the
// start: at each "@" the longest placeholder that stands there is replaced by its value, and a
// value, once written, is never read again, so a value that holds a placeholder shows it as typed.
// Case-sensitive; a placeholder split by formatting codes, or one without a value, stays as typed.
// The value takes the placeholder's formatting; text glued to the placeholder stays text, also
// behind a control word when the value is empty.
QString Fill(const QString& rtfText, const Placeholders& values);

// The same for one placeholder.
QString Fill(const QString& rtfText, const QString& placeholder, const QString& value);

}  // namespace rtf
