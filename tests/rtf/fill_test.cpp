// Filling a placeholder: the value shows exactly, keeps the placeholder's formatting and can
// neither change the formatting around it nor break the file.
#include "rtf/corpus.h"
#include "platform/rtf/rtf.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {


void ReadFilled(const QString& rtfText, QTextDocument& doc, QString& text) {
    const rtf::ReadResult r = rtf::Read(rtfText, &doc);
    EXPECT_TRUE(r.ok) << qPrintable(r.error) << " in " << qPrintable(rtfText);
    text = doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

struct ValueCase {
    const char* name;
    QString value;
    QString shown;  // what the document shows in its place
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class RtfFillValue : public ::testing::TestWithParam<ValueCase> {};

// The placeholder is bold, the text after it is not, and the template says \uc0 so that a value
// leaning on the document's \ucN would lose characters.
TEST_P(RtfFillValue, ShowsExactlyInThePlaceholdersFormat) {
    const QString tpl = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc0{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 "
                                       "Pan(i) {\\b\\fs28 @PracownikNazwisko} mieszka tu.\\par Koniec}");
    const QString filled = rtf::Fill(tpl, QStringLiteral("@PracownikNazwisko"), GetParam().value);
    QTextDocument doc;
    QString text;
    ReadFilled(filled, doc, text);
    EXPECT_EQ(text, QStringLiteral("Pan(i) ") + GetParam().shown + QStringLiteral(" mieszka tu.\nKoniec"));
    // Every character of the value bold and 14 pt, the rest of the text as it was.
    const int start = 7, end = start + int(GetParam().shown.size());
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const bool inValue = f.position() >= start && f.position() < end;
            EXPECT_EQ(f.charFormat().fontWeight() == QFont::Bold, inValue) << qPrintable(f.text());
            EXPECT_EQ(f.charFormat().fontPointSize(), inValue ? 14 : 12) << qPrintable(f.text());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, RtfFillValue,
    ::testing::Values(
        ValueCase{"Plain", QStringLiteral("Kowalski"), QStringLiteral("Kowalski")},
        ValueCase{"PolishLetters", QStringLiteral("Żółć-Gęślą Jaźń"), QStringLiteral("Żółć-Gęślą Jaźń")},
        ValueCase{"BeyondTheCodePage", QStringLiteral("Ωmega Жук €"), QStringLiteral("Ωmega Жук €")},
        ValueCase{"BeyondTheBmp", QStringLiteral("😀x"), QStringLiteral("😀x")},
        ValueCase{"Braces", QStringLiteral("}\\b0{\\i a}"), QStringLiteral("}\\b0{\\i a}")},
        ValueCase{"ControlWordsAsText", QStringLiteral("\\par\\page\\'b9\\u261?"), QStringLiteral("\\par\\page\\'b9\\u261?")},
        ValueCase{"LineBreaks", QStringLiteral("ul. Długa 5\r\n00-001 Warszawa\nPolska"),
                  QStringLiteral("ul. Długa 5\u202800-001 Warszawa\u2028Polska")},
        ValueCase{"TabsAndControls", QStringLiteral("a\tb\x01\x1f\x7f" "c"), QStringLiteral("a\tbc")},
        ValueCase{"LeadingDigitsAndLetters", QStringLiteral("12 abc"), QStringLiteral("12 abc")}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(RtfFill, EmptyValueRemovesThePlaceholder) {
    const QString tpl = QStringLiteral("{\\rtf1 a @UmowaUwagi b}");
    EXPECT_EQ(rtf::Fill(tpl, QStringLiteral("@UmowaUwagi"), QString()), QStringLiteral("{\\rtf1 a  b}"));
}

// A word written directly before the placeholder ("\b@X") must not swallow the value.
TEST(RtfFill, ValueAfterAControlWordWithoutItsSpace) {
    const QString tpl = QStringLiteral("{\\rtf1 \\b@UmowaNumer\\b0 /A}");
    for (const QString& value : {QStringLiteral("UZ/12"), QStringLiteral("12"), QStringLiteral("ąb")}) {
        QTextDocument doc;
        QString text;
        ReadFilled(rtf::Fill(tpl, QStringLiteral("@UmowaNumer"), value), doc, text);
        EXPECT_EQ(text, value + QStringLiteral("/A"));
        EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    }
    // An escaped backslash before it is text, not a word: nothing is added.
    EXPECT_EQ(rtf::Fill(QStringLiteral("{\\rtf1 a\\\\b@X}"), QStringLiteral("@X"), QStringLiteral("1")),
              QStringLiteral("{\\rtf1 a\\\\b1}"));
}

TEST(RtfFill, ReplacementRule) {
    const QString tpl = QStringLiteral("{\\rtf1 @UmowaNumer, @umowanumer, @UmowaNumer/A, @Umowa{\\b Numer}}");
    // Every occurrence, exactly and case-sensitively; a split placeholder stays.
    EXPECT_EQ(rtf::Fill(tpl, QStringLiteral("@UmowaNumer"), QStringLiteral("7")),
              QStringLiteral("{\\rtf1 7, @umowanumer, 7/A, @Umowa{\\b Numer}}"));
    // The inserted value is not searched again by the same step; a later step does replace it.
    const QString once = rtf::Fill(QStringLiteral("{\\rtf1 @A}"), QStringLiteral("@A"), QStringLiteral("@A@B"));
    EXPECT_EQ(once, QStringLiteral("{\\rtf1 @A@B}"));
    EXPECT_EQ(rtf::Fill(once, QStringLiteral("@B"), QStringLiteral("b")), QStringLiteral("{\\rtf1 @Ab}"));
}

// All placeholders in one pass: a value is never read again, whichever placeholder it holds, and
// the longest name standing at an "@" is the one replaced.
TEST(RtfFill, OnePassNeverReadsAValueAgain) {
    rtf::Placeholders v;
    v.set(QStringLiteral("@PracownikNazwisko"), QStringLiteral("@UmowaKwota"));
    v.set(QStringLiteral("@UmowaKwota"), QStringLiteral("1 000,00"));
    v.set(QStringLiteral("@UmowaKwotaSlownie"), QStringLiteral("jeden tysiąc"));
    v.set(QStringLiteral("@UmowaPrzedmiot"), QStringLiteral("@PracownikNazwisko"));
    v.setRtf(QStringLiteral("@RachKalkulacja"), QStringLiteral("a\\par @UmowaKwota\\par "));
    const struct {
        const char* tpl;
        const char* shown;
    } cases[] = {
        {"@PracownikNazwisko: @UmowaKwota", "@UmowaKwota: 1 000,00"},
        {"@UmowaPrzedmiot", "@PracownikNazwisko"},
        {"@UmowaKwotaSlownie/@UmowaKwota/@UmowaKwotaSlown", "jeden tysiąc/1 000,00/1 000,00Slown"},
        {"@RachKalkulacja", "a\n@UmowaKwota"},
        {"@@UmowaKwota@ @umowakwota @Nieznane", "@1 000,00@ @umowakwota @Nieznane"},
    };
    for (const auto& c : cases) {
        const QString filled = rtf::Fill(QStringLiteral("{\\rtf1 ") + QString::fromUtf8(c.tpl) + QLatin1Char('}'), v);
        EXPECT_EQ(rtf::PlainText(filled), QString::fromUtf8(c.shown)) << c.tpl;
    }
    // A value set again replaces the first one.
    v.set(QStringLiteral("@UmowaKwota"), QStringLiteral("5"));
    EXPECT_EQ(rtf::PlainText(rtf::Fill(QStringLiteral("{\\rtf1 @UmowaKwota}"), v)), QStringLiteral("5"));
    EXPECT_EQ(rtf::Fill(QStringLiteral("{\\rtf1 @UmowaKwota}"), rtf::Placeholders{}), QStringLiteral("{\\rtf1 @UmowaKwota}"));
}

// Text glued to a placeholder written right after a control word stays text, also when the value
// is empty and the placeholder vanishes.
TEST(RtfFill, TextAfterAnEmptyValueBehindAControlWordStays) {
    const struct {
        const char* tpl;
        const char* value;
        const char* shown;
        bool boldAtStart;
    } cases[] = {
        {"{\\b@UmowaUwagiabc\\b0}", "", "abc", true},
        {"{\\b@UmowaUwagi12\\b0 x}", "", "12x", true},
        {"{\\b@UmowaUwagi-3\\b0}", "", "-3", true},
        {"{\\b@UmowaUwagi abc\\b0}", "", " abc", true},
        {"{\\b@UmowaUwagi\\b0 abc}", "", "abc", false},
        {"{\\b@UmowaUwagiabc\\b0}", "Uwaga ", "Uwaga abc", true},
        {"{\\b@UmowaUwagi@UmowaUwagiabc}", "", "abc", true},
    };
    for (const auto& c : cases) {
        const QString filled = rtf::Fill(QStringLiteral("{\\rtf1 ") + QString::fromUtf8(c.tpl) + QLatin1Char('}'),
                                         QStringLiteral("@UmowaUwagi"), QString::fromUtf8(c.value));
        QTextDocument doc;
        QString text;
        ReadFilled(filled, doc, text);
        EXPECT_EQ(text, QString::fromUtf8(c.shown)) << c.tpl << " -> " << filled.toStdString();
        EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontWeight() == QFont::Bold, c.boldAtStart) << c.tpl;
    }
}

// Every placeholder of a corpus template filled with hostile values: the file still reads whole
// and shows the values.
TEST(RtfFill, CorpusFilledWithHostileValuesStaysWhole) {
    for (const QString& name : testrtf::CorpusNames()) {
        QString rtfText = QString::fromLatin1(testrtf::LoadCorpus(name));
        QStringList fields;
        static const QRegularExpression placeholder(QStringLiteral("@[A-Za-z]+"));
        for (auto it = placeholder.globalMatch(rtfText); it.hasNext();) fields << it.next().captured();
        fields.removeDuplicates();
        std::sort(fields.begin(), fields.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& f : fields) rtfText = rtf::Fill(rtfText, f, QStringLiteral("}}}{\\rtf1 ąę\\par\n") + f.mid(1));
        QTextDocument doc;
        const rtf::ReadResult r = rtf::Read(rtfText, &doc);
        EXPECT_TRUE(r.ok) << qPrintable(name) << ": " << qPrintable(r.error);
        EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("}}}{\\rtf1 ąę\\par\u2028UmowaData").replace(QChar(0x2028), QChar(u'\n'))))
            << qPrintable(name);
    }
}

TEST(RtfFill, VisibleLengthCountsWhatTheUserSees) {
    EXPECT_EQ(rtf::VisibleLength(QString()), 0);
    EXPECT_EQ(rtf::VisibleLength(QStringLiteral("Żółć")), 4);
    EXPECT_EQ(rtf::VisibleLength(QStringLiteral("e\u0328")), 1);  // e with a combining ogonek
    EXPECT_EQ(rtf::VisibleLength(QStringLiteral("😀a")), 2);
    EXPECT_EQ(rtf::VisibleLength(QStringLiteral("a\nb")), 3);
}

}  // namespace
