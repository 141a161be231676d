/*
 * Checks the cp1250 conversion functions and the profile functions that read and write sectioned
 * key=value files. The conversion tests compare against fixed byte strings and, where Qt offers
 * windows-1250, against the system decoder. The Profile fixture gives each test a fresh temporary
 * folder with one file path. Tests fill that file with Put, change it with profile::Write, and
 * inspect it byte for byte with Bytes or through profile::Read, Sections and Keys.
 */
#include "platform/profile/cp1250.h"
#include "platform/profile/profile.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>

namespace {

// Yields an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QString kPolish = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
// The byte form of kPolish: eighteen letters, one byte each, in the same order.
const QByteArray kPolishCp1250("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");

}  // namespace

TEST(Cp1250, PolishLettersInBothDirections) {
    EXPECT_EQ(profile::FromCp1250(kPolishCp1250), kPolish);
    EXPECT_EQ(profile::ToCp1250(kPolish), kPolishCp1250);
    EXPECT_EQ(profile::ToCp1250(QStringLiteral("\u20AC „x” – ©")), QByteArray("\x80 \x84x\x94 \x96 \xA9"));
}

// Decoding all 256 bytes and encoding them again must give them back unchanged, so FromCp1250
// never maps two bytes to the same character.
TEST(Cp1250, EveryByteSurvivesARoundTripAndAgreesWithTheSystemCodecWhereThereIsOne) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = profile::FromCp1250(all);
    EXPECT_EQ(profile::ToCp1250(text), all);

    QStringDecoder system("windows-1250");
    // Without this codec only the comparison is skipped; the round trip above has already been
    // checked.
    if (!system.isValid()) GTEST_SKIP() << "no windows-1250 in this Qt";
    for (int b = 0; b < 256; ++b) {
        const QString expected = system(QByteArray(1, char(b)));
        // The five bytes the code page leaves undefined decode to nothing useful either way.
        if (expected == QString(QChar(0xFFFD))) continue;
        EXPECT_EQ(text.at(b), expected.at(0)) << "byte " << b;
    }
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // The emoji is a surrogate pair of two QChars in the string, yet it becomes a single '?'.
    EXPECT_EQ(profile::ToCp1250(QStringLiteral("a\u0436b\U0001F600c")), QByteArray("a?b?c"));
}

class Profile : public ::testing::Test {
protected:
    // The file starts absent because each test gets its own TempDir.
    QString file() const { return dir_.file(QStringLiteral("Errormsg.txt")); }
    testsupport::TempDir dir_;
};

TEST_F(Profile, WriteThenReadRoundTripsPolishTextInCp1250WithCrLf) {
    ASSERT_TRUE(profile::Write(file(), QStringLiteral("12.03.2024 10:15"), QStringLiteral("Źródło"), QStringLiteral("Zażółć gęślą jaźń")));
    ASSERT_TRUE(profile::Write(file(), QStringLiteral("12.03.2024 10:15"), QStringLiteral("Numer"), QStringLiteral("3022")));
    // Expected bytes: the bracketed section line, then one key=value line per write, each ending
    // in CRLF, with every Polish letter as one byte.
    EXPECT_EQ(Bytes(file()), QByteArray("[12.03.2024 10:15]\r\n\x8Fr\xF3" "d\xB3o=Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\r\nNumer=3022\r\n"));
    EXPECT_EQ(profile::Read(file(), QStringLiteral("12.03.2024 10:15"), QStringLiteral("Źródło"), QString()),
              QStringLiteral("Zażółć gęślą jaźń"));
}

TEST_F(Profile, ReadsACp1250FileWithoutRegardToCaseOfNames) {
    // The file has a leading comment line and CRLF endings. The third case finds its section but
    // not key 3022, which lives only under DAO; the fourth names a section the file lacks.
    Put(file(), QByteArray("; opisy b\xB3\xEA" "d\xF3w\r\n[DAO]\r\n3022=Warto\x9C\xE6 ju\xBF istnieje\r\n[\x8Cr\xF3" "d\xB3o]\r\n-1=Pierwszy\r\n"));
    struct Case {
        QString section, key, expected;
    };
    const Case cases[] = {
        {QStringLiteral("dao"), QStringLiteral("3022"), QStringLiteral("Wartość już istnieje")},
        {QStringLiteral("śRÓDŁO"), QStringLiteral("-1"), QStringLiteral("Pierwszy")},
        {QStringLiteral("Śródło"), QStringLiteral("3022"), QStringLiteral("brak")},
        {QStringLiteral("Program"), QStringLiteral("3022"), QStringLiteral("brak")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile::Read(file(), c.section, c.key, QStringLiteral("brak")), c.expected) << c.section.toStdString();
    // A file that does not exist gives the default.
    EXPECT_EQ(profile::Read(dir_.file(QStringLiteral("none.txt")), QStringLiteral("DAO"), QStringLiteral("1"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(Profile, ReadTrimsSpacesAndOnePairOfQuotes) {
    // Spaces around key and value are trimmed. One pair of double quotes is stripped, keeping the
    // spaces inside it, and mismatched quotes stay. An empty value reads as empty, not as the
    // default.
    Put(file(), QByteArray("[S]\r\n  a  =  jeden dwa  \r\nb=\"  w cudzys\xB3owie \"\r\nc='x\"\r\nd=\r\n"));
    struct Case {
        const char* key;
        QString expected;
    };
    const Case cases[] = {
        {"a", QStringLiteral("jeden dwa")},
        {"b", QStringLiteral("  w cudzysłowie ")},
        {"c", QStringLiteral("'x\"")},
        {"d", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile::Read(file(), QStringLiteral("s"), QString::fromLatin1(c.key), QStringLiteral("def")), c.expected) << c.key;
}

TEST_F(Profile, ReadCutsALongValueToTheBuffer) {
    const QString longText(5000, QLatin1Char('x'));
    ASSERT_TRUE(profile::Write(file(), QStringLiteral("DAO"), QStringLiteral("1"), longText));
    // A buffer of n characters yields at most n - 1, as the explicit 10 giving nine shows; the
    // default buffer yields 3999.
    EXPECT_EQ(profile::Read(file(), QStringLiteral("DAO"), QStringLiteral("1"), QString()).size(), 3999);
    EXPECT_EQ(profile::Read(file(), QStringLiteral("DAO"), QStringLiteral("1"), QString(), 10), QString(9, QLatin1Char('x')));
}

TEST_F(Profile, WriteReplacesAddsAndKeepsEverythingElse) {
    // Write edits in place. An existing key matched without regard to case keeps its line and
    // spelling, so "b" rewrites B. A new key follows the section's last key, ahead of the blank
    // line. A new section goes at the end, and comments stay.
    Put(file(), QByteArray("; komentarz\r\n[Pierwsza]\r\nA=1\r\n; w sekcji\r\nB=2\r\n\r\n[Druga]\r\nC=3\r\n"));
    ASSERT_TRUE(profile::Write(file(), QStringLiteral("PIERWSZA"), QStringLiteral("b"), QStringLiteral("dwa")));
    ASSERT_TRUE(profile::Write(file(), QStringLiteral("pierwsza"), QStringLiteral("Nowy"), QStringLiteral("n")));
    ASSERT_TRUE(profile::Write(file(), QStringLiteral("Trzecia"), QStringLiteral("D"), QStringLiteral("4")));
    EXPECT_EQ(Bytes(file()), QByteArray("; komentarz\r\n[Pierwsza]\r\nA=1\r\n; w sekcji\r\nB=dwa\r\nNowy=n\r\n\r\n"
                                        "[Druga]\r\nC=3\r\n[Trzecia]\r\nD=4\r\n"));
    EXPECT_EQ(profile::Sections(file()), (QStringList{"Pierwsza", "Druga", "Trzecia"}));
    EXPECT_EQ(profile::Keys(file(), QStringLiteral("PIERWSZA")), (QStringList{"A", "B", "Nowy"}));
    EXPECT_TRUE(profile::Keys(file(), QStringLiteral("Brak")).isEmpty());
}

TEST_F(Profile, WriteKeepsALineBreakFromMakingUpKeysOrSections) {
    // Each line break becomes one space, a CRLF pair included, so "a\r\n[Inna]\nX=1" reads back as
    // "a [Inna] X=1" and adds no section.
    ASSERT_TRUE(profile::Write(file(), QStringLiteral("S"), QStringLiteral("Opis"), QStringLiteral("a\r\n[Inna]\nX=1")));
    EXPECT_EQ(profile::Sections(file()), QStringList{"S"});
    EXPECT_EQ(profile::Read(file(), QStringLiteral("S"), QStringLiteral("Opis"), QString()), QStringLiteral("a [Inna] X=1"));
}

TEST_F(Profile, WriteFailsWhenTheFolderIsMissing) {
    // Write does not create a missing folder; it returns false.
    EXPECT_FALSE(profile::Write(dir_.file(QStringLiteral("brak/Error.log")), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
}

TEST_F(Profile, Utf8FileWithByteOrderMarkIsReadAndWrittenAsUtf8) {
    // A byte order mark with LF endings is read as UTF-8. On write the mark and the UTF-8 encoding
    // are kept, but every line is rewritten to end in CRLF.
    Put(file(), QByteArray("\xEF\xBB\xBF[Źródło]\nKlucz=Wartość\n"));
    EXPECT_EQ(profile::Read(file(), QStringLiteral("źródło"), QStringLiteral("klucz"), QString()), QStringLiteral("Wartość"));
    ASSERT_TRUE(profile::Write(file(), QStringLiteral("Źródło"), QStringLiteral("Drugi"), QStringLiteral("żółw")));
    EXPECT_EQ(Bytes(file()), QByteArray("\xEF\xBB\xBF[Źródło]\r\nKlucz=Wartość\r\nDrugi=żółw\r\n"));

    // A mark followed by bytes that are no UTF-8 is just cp1250 text.
    Put(file(), QByteArray("\xEF\xBB\xBF[S]\r\nK=\xB9\r\n"));
    EXPECT_EQ(profile::Read(file(), QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("ą"));
}
