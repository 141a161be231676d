/*
 * Exercises the core registry helpers against a store that the RegistryTest fixture gives each
 * test. Values are planted or inspected in their raw stored form through the low-level registry
 * calls in SetRaw and Raw. That lets each test check both what a high-level helper returns and
 * what it leaves behind in the store. Parameterized suites cover how each stored type reads as
 * text and how deep a tree delete may reach. One test starts this executable again to show that a
 * second process sees writes. Another points the store at unusable files to check how failures are
 * counted and reported.
 */
#include "core/errorshow.h"
#include "core/registry.h"
#include "registry_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

using namespace core;

namespace {

// Relative key used by most tests. The missing-key test shows that no test starts with it, or even
// with its first level, already present.
const QString kKey = QStringLiteral("SOFTWARE\\Test\\Ustawienia");

// Creates the path if needed and stores the data under the given type unchecked, so tests can
// plant values the high-level helpers would never write. ASSERT_EQ in a void helper returns only
// from the helper, not from the calling test.
void SetRaw(const QString& path, const QString& name, std::uint32_t type, const QByteArray& data) {
    registry::Key k;
    ASSERT_EQ(registry::CreateKey(registry::CurrentUser(), path, registry::KeyAllAccess, k), registry::Success);
    ASSERT_EQ(registry::SetValue(k, name, type, data), registry::Success);
}

// Type and data as stored; type 0 when the value is missing.
std::pair<std::uint32_t, QByteArray> Raw(const QString& path, const QString& name) {
    // Opened with read access through OpenKey rather than CreateKey, so inspecting a value never
    // creates its key.
    registry::Key k;
    std::uint32_t type = 0;
    QByteArray data;
    if (registry::OpenKey(registry::CurrentUser(), path, registry::KeyRead, k) == registry::Success)
        registry::QueryValue(k, name, &type, &data);
    return {type, data};
}

// Appends the terminating NUL before encoding, giving the bytes a text value carries in the store;
// for an empty string only the NUL is encoded.
QByteArray Sz(const QString& text) { return registry::EncodeText(text + QChar(0)); }

}  // namespace

using CoreRegistry = RegistryTest;

// Pins the exact value of kFamilyRoot, which later tests join subkey names onto with a backslash.
TEST(CoreRegistryRoot, FamilyRootIsFixed) {
    EXPECT_EQ(kFamilyRoot, QStringLiteral("SOFTWARE\\Qorvant Software\\Brenvo Firma"));
}

// Reading has no side effect on a missing key: neither the full path nor its first level SOFTWARE
// exists afterwards.
TEST_F(CoreRegistry, ReadOnAMissingKeyReturnsTheDefaultAndCreatesNothing) {
    EXPECT_EQ(RegStringRead(kKey, QStringLiteral("Folder baza"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(RegKeyExists(kKey));
    EXPECT_FALSE(RegKeyExists(QStringLiteral("SOFTWARE")));
}

// Once the key exists, the first read stores its default as text, so the second read with default
// "15" still returns the stored "0".
TEST_F(CoreRegistry, ReadOnAnExistingKeyStoresTheDefaultOnce) {
    RegKeyCreate(kKey);
    EXPECT_EQ(RegStringRead(kKey, QStringLiteral("Auto Refresh"), QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(Raw(kKey, QStringLiteral("Auto Refresh")), std::make_pair(std::uint32_t(registry::TypeSz), Sz("0")));
    EXPECT_EQ(RegStringRead(kKey, QStringLiteral("Auto Refresh"), QStringLiteral("15")), QStringLiteral("0"));
}

// What RegStringRead makes of a value as it lies in the store.
struct StoredCase {
    const char* label;
    std::uint32_t type;
    QByteArray data;
    QString read;          // with the default "dflt"
    // Whether the read overwrote the planted value with the default stored as text.
    bool replacedByDefault;
};
// Lets gtest name a failing case by its label instead of dumping the raw bytes of the parameter.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.label; }

class CoreRegistryStored : public RegistryTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(CoreRegistryStored, ReadsAsText) {
    const StoredCase& c = GetParam();
    SetRaw(kKey, QStringLiteral("v"), c.type, c.data);
    EXPECT_EQ(RegStringRead(kKey, QStringLiteral("v"), QStringLiteral("dflt")), c.read);
    const auto stored = Raw(kKey, QStringLiteral("v"));
    // An unusable value is overwritten by "dflt" with its NUL as a TypeSz value; a usable one
    // stays byte for byte as planted.
    const auto expected = c.replacedByDefault ? std::make_pair(std::uint32_t(registry::TypeSz), Sz("dflt"))
                                              : std::make_pair(c.type, c.data);
    EXPECT_EQ(stored, expected);
}

// A DWORD reads back signed, as dwordNegative expects. Binary data, expandable text, a text value
// of zero bytes and an eight-byte DWORD all read as "dflt" and get it stored. The final lambda
// names each instance after its label.
INSTANTIATE_TEST_SUITE_P(
    Values, CoreRegistryStored,
    ::testing::Values(
        StoredCase{"text", registry::TypeSz, Sz(QStringLiteral("Łódź")), QStringLiteral("Łódź"), false},
        StoredCase{"emptyText", registry::TypeSz, Sz(QString()), QString(""), false},
        StoredCase{"dword5", registry::TypeDword, registry::EncodeDword(5), QStringLiteral("5"), false},
        StoredCase{"dwordNegative", registry::TypeDword, registry::EncodeDword(-2147483624), QStringLiteral("-2147483624"), false},
        StoredCase{"binary", registry::TypeBinary, QByteArray("\x01\x02", 2), QStringLiteral("dflt"), true},
        StoredCase{"expandSz", registry::TypeExpandSz, Sz(QStringLiteral("%HOME%")), QStringLiteral("dflt"), true},
        StoredCase{"textOfSizeZero", registry::TypeSz, QByteArray(), QStringLiteral("dflt"), true},
        StoredCase{"dwordTooLong", registry::TypeDword, QByteArray(8, '\x01'), QStringLiteral("dflt"), true}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.label); });

// An empty string is saved as its NUL alone, two zero bytes, and reads back empty; a zero-size
// text value is different, since the parameterized case shows it is replaced by the default.
TEST_F(CoreRegistry, EmptyTextIsStoredWithItsNulAndReadAsEmptyNotAsTheDefault) {
    RegStringSave(kKey, QStringLiteral("Folder roboczy"), QString());
    EXPECT_EQ(Raw(kKey, QStringLiteral("Folder roboczy")).second, QByteArray(2, '\0'));
    const QString read = RegStringRead(kKey, QStringLiteral("Folder roboczy"), QStringLiteral("x"));
    EXPECT_TRUE(read.isEmpty());
}

// RegValueRead reports Success but leaves the variant as it was for binary data and for a
// zero-size text value; only a missing value reports FileNotFound. RegValueGet gives an invalid
// QVariant for binary.
TEST_F(CoreRegistry, ValueReadLeavesTheVariantAloneOnAnythingButTextOrNumber) {
    SetRaw(kKey, QStringLiteral("bin"), registry::TypeBinary, QByteArray("ab"));
    SetRaw(kKey, QStringLiteral("sz0"), registry::TypeSz, QByteArray());
    registry::Key k;
    ASSERT_EQ(registry::OpenKey(registry::CurrentUser(), kKey, registry::KeyRead, k), registry::Success);

    QVariant v = QStringLiteral("unchanged");
    EXPECT_EQ(RegValueRead(k, QStringLiteral("bin"), v), registry::Success);
    EXPECT_EQ(v, QVariant(QStringLiteral("unchanged")));
    EXPECT_EQ(RegValueRead(k, QStringLiteral("sz0"), v), registry::Success);
    EXPECT_EQ(v, QVariant(QStringLiteral("unchanged")));
    EXPECT_EQ(RegValueRead(k, QStringLiteral("missing"), v), registry::FileNotFound);
    EXPECT_EQ(v, QVariant(QStringLiteral("unchanged")));
    EXPECT_FALSE(RegValueGet(kKey, QStringLiteral("bin")).isValid());
}

TEST_F(CoreRegistry, ValueWriteStoresTextAndNumbersAndNothingOfOtherTypes) {
    RegKeyCreate(kKey);
    registry::Key k;
    ASSERT_EQ(registry::OpenKey(registry::CurrentUser(), kKey, registry::KeyAllAccess, k), registry::Success);

    // Text bound for a DWORD is trimmed before parsing, so " 42 " stores 42.
    EXPECT_EQ(RegValueWrite(k, QStringLiteral("n"), kRegDword, QVariant(QStringLiteral(" 42 "))), registry::Success);
    EXPECT_EQ(RegValueGet(kKey, QStringLiteral("n")), QVariant(42));
    EXPECT_EQ(RegValueWrite(k, QStringLiteral("h"), kRegDword, QVariant(2.5)), registry::Success);
    EXPECT_EQ(RegValueGet(kKey, QStringLiteral("h")), QVariant(2));  // halves to even
    EXPECT_EQ(RegValueWrite(k, QStringLiteral("t"), kRegSz, QVariant(7)), registry::Success);
    EXPECT_EQ(RegValueGet(kKey, QStringLiteral("t")), QVariant(QStringLiteral("7")));

    // A type other than text or DWORD returns Success yet stores nothing, so Raw finds no value
    // and reports type 0.
    EXPECT_EQ(RegValueWrite(k, QStringLiteral("b"), registry::TypeBinary, QVariant(QStringLiteral("x"))), registry::Success);
    EXPECT_EQ(Raw(kKey, QStringLiteral("b")).first, 0u);

    // Unparsable text throws invalid_argument, and 1 << 40 = 1099511627776 does not fit in 32
    // bits, so it throws out_of_range. The final check shows neither failed write replaced the
    // stored 42.
    EXPECT_THROW(RegValueWrite(k, QStringLiteral("n"), kRegDword, QVariant(QStringLiteral("abc"))), std::invalid_argument);
    EXPECT_THROW(RegValueWrite(k, QStringLiteral("n"), kRegDword, QVariant(qint64(1) << 40)), std::out_of_range);
    EXPECT_EQ(RegValueGet(kKey, QStringLiteral("n")), QVariant(42));
}

// RegValueSave never creates the key: the first save leaves nothing behind. After RegKeyCreate,
// the DWORD 5 reads back as the text "5".
TEST_F(CoreRegistry, ValueSaveWritesOnlyIntoAnExistingKey) {
    RegValueSave(kKey, QStringLiteral("v"), QStringLiteral("x"), kRegSz);
    EXPECT_FALSE(RegKeyExists(kKey));
    RegKeyCreate(kKey);
    RegValueSave(kKey, QStringLiteral("v"), 5, kRegDword);
    EXPECT_EQ(RegStringRead(kKey, QStringLiteral("v"), QString()), QStringLiteral("5"));
}

// Unlike RegValueSave, RegStringSave creates every missing level of the path, here all three.
TEST_F(CoreRegistry, StringSaveCreatesThreeMissingLevels) {
    const QString path = QStringLiteral("Poziom1\\Poziom2\\Poziom3");
    RegStringSave(path, QStringLiteral("Wersja"), QStringLiteral("2.4.37"));
    EXPECT_TRUE(RegKeyExists(QStringLiteral("Poziom1")));
    EXPECT_TRUE(RegKeyExists(QStringLiteral("Poziom1\\Poziom2")));
    EXPECT_EQ(RegStringRead(path, QStringLiteral("Wersja"), QString()), QStringLiteral("2.4.37"));
}

// Key and value names match without regard to case, Polish letters included. A save through a
// differently cased path updates the same value, and enumeration returns the key with the spelling
// it was created with.
TEST_F(CoreRegistry, NamesIgnoreCaseIncludingPolishLettersAndKeepTheirSpelling) {
    RegStringSave(kFamilyRoot + QStringLiteral("\\Bazy danych\\Źródła Ąę"), QStringLiteral("Ścieżka"), QStringLiteral("C:\\dane"));
    const QString other = QStringLiteral("software\\qorvant software\\BRENVO FIRMA\\bazy DANYCH\\źRÓDŁA ąĘ");
    EXPECT_EQ(RegStringRead(other, QStringLiteral("ŚCIEŻKA"), QString()), QStringLiteral("C:\\dane"));
    RegStringSave(other, QStringLiteral("ścieżka"), QStringLiteral("D:\\"));
    EXPECT_EQ(RegStringRead(kFamilyRoot + QStringLiteral("\\Bazy danych\\Źródła Ąę"), QStringLiteral("Ścieżka"), QString()),
              QStringLiteral("D:\\"));

    QStringList names;
    ASSERT_TRUE(RegKeyEnum(kFamilyRoot + QStringLiteral("\\Bazy danych"), names));
    EXPECT_EQ(names, QStringList{QStringLiteral("Źródła Ąę")});
}

TEST_F(CoreRegistry, EnumListsSubkeysOrLeavesTheListAlone) {
    const QString parent = kFamilyRoot + QStringLiteral("\\Bazy danych");
    for (const QString& name : {QStringLiteral("Firma B"), QStringLiteral("Ąbc"), QStringLiteral("firma a")})
        RegKeyCreate(parent + QLatin1Char('\\') + name);
    // The list starts non-empty to show that a successful enumeration replaces its contents rather
    // than appending to them.
    QStringList names{QStringLiteral("stare")};
    EXPECT_TRUE(RegKeyEnum(parent, names));
    // In the order of the alphabet, not of creation: the database selector lists them so.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ąbc"), QStringLiteral("firma a"), QStringLiteral("Firma B")}));

    // A key without subkeys and a missing key both return false and leave the caller's list as it
    // was.
    for (const QString& path : {parent + QStringLiteral("\\Firma B"), parent + QStringLiteral("\\Brak")}) {
        QStringList untouched{QStringLiteral("stare")};
        EXPECT_FALSE(RegKeyEnum(path, untouched)) << path.toStdString();
        EXPECT_EQ(untouched, QStringList{QStringLiteral("stare")});
    }
}

// RegKeyDelete removes only a leaf. It refuses A while B lies below it and succeeds once B is
// gone. It returns false when the name or its parent no longer exists.
TEST_F(CoreRegistry, KeyDeleteRefusesAKeyWithSubkeys) {
    RegKeyCreate(QStringLiteral("P\\A\\B"));
    EXPECT_FALSE(RegKeyDelete(QStringLiteral("P"), QStringLiteral("A")));
    EXPECT_TRUE(RegKeyExists(QStringLiteral("P\\A\\B")));
    EXPECT_TRUE(RegKeyDelete(QStringLiteral("P\\A"), QStringLiteral("B")));
    EXPECT_TRUE(RegKeyDelete(QStringLiteral("P"), QStringLiteral("A")));
    EXPECT_FALSE(RegKeyDelete(QStringLiteral("P"), QStringLiteral("A")));
    EXPECT_FALSE(RegKeyDelete(QStringLiteral("Brak"), QStringLiteral("A")));
}

// Keys below "Filtry\Okno" (the deleted key), each relative to it.
struct TreeCase {
    const char* label;
    QStringList keys;
    // Expected return value of RegKeyDeleteTree.
    bool result;
    // Whether Okno and every listed key are expected to be gone; the sibling Inne must survive in
    // all cases.
    bool deleted;
};
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.label; }

class CoreRegistryDeleteTree : public RegistryTest, public ::testing::WithParamInterface<TreeCase> {};

// The delete names the key as "okno", so case-insensitive lookup is tested as well. Each listed
// key stores its own relative path as a value, so after a refused delete every value can be
// checked for damage.
TEST_P(CoreRegistryDeleteTree, DeletesATreeUpToThreeLevelsDeepOrNothing) {
    const TreeCase& c = GetParam();
    const QString parent = QStringLiteral("Filtry");
    const QString top = parent + QStringLiteral("\\Okno");
    RegKeyCreate(top);
    RegStringSave(parent + QStringLiteral("\\Inne"), QStringLiteral("v"), QStringLiteral("zostaje"));
    for (const QString& k : c.keys) RegStringSave(top + QLatin1Char('\\') + k, QStringLiteral("Wartosc"), k);

    EXPECT_EQ(RegKeyDeleteTree(parent, QStringLiteral("okno")), c.result);
    EXPECT_EQ(RegKeyExists(top), !c.deleted);
    for (const QString& k : c.keys) {
        EXPECT_EQ(RegKeyExists(top + QLatin1Char('\\') + k), !c.deleted) << k.toStdString();
        if (!c.deleted) {
            EXPECT_EQ(RegStringRead(top + QLatin1Char('\\') + k, QStringLiteral("Wartosc"), QString()), k);
        }
    }
    EXPECT_EQ(RegStringRead(parent + QStringLiteral("\\Inne"), QStringLiteral("v"), QString()), QStringLiteral("zostaje"));
}

// Depth counts levels below the deleted key: "a\\x\\1" and "c\\z\\3" are three, which still
// deletes.
INSTANTIATE_TEST_SUITE_P(
    Trees, CoreRegistryDeleteTree,
    ::testing::Values(
        TreeCase{"leafOnly", {}, true, true},
        TreeCase{"oneLevel", {"a", "b"}, true, true},
        TreeCase{"threeLevels", {"a", "a\\x", "a\\x\\1", "a\\x\\2", "a\\y", "b", "c\\z\\3"}, true, true},
        // A key four levels down refuses the whole delete, also the branches that come before it.
        TreeCase{"fourLevels", {"a", "a\\x\\1", "b\\y\\2\\deep", "c"}, false, false}),
    [](const ::testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.label); });

// A missing parent counts as nothing to delete and returns true. An existing parent without the
// named child returns false and is itself kept.
TEST_F(CoreRegistry, DeleteTreeOfAMissingParentOrName) {
    EXPECT_TRUE(RegKeyDeleteTree(QStringLiteral("Brak"), QStringLiteral("Okno")));
    RegKeyCreate(QStringLiteral("Filtry"));
    EXPECT_FALSE(RegKeyDeleteTree(QStringLiteral("Filtry"), QStringLiteral("Okno")));
    EXPECT_TRUE(RegKeyExists(QStringLiteral("Filtry")));
}

// Another process (this executable started again) reads what this one wrote and writes back; the
// connection this process holds sees the answer without reopening.
TEST_F(CoreRegistry, AnotherProcessSeesWritesAtOnce) {
    const QString key = kFamilyRoot + QStringLiteral("\\Duvoruz ador");
    RegStringSave(key, QStringLiteral("Aktualizacja status"), QStringLiteral("?"));
    ASSERT_EQ(RegStringRead(key, QStringLiteral("Aktualizacja status"), QString()), QStringLiteral("?"));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child learns the path of this test's store through an environment variable of its own.
    env.insert(QStringLiteral("ZELMOR_REGISTRY_CHILD"), storeFile());
    child.setProcessEnvironment(env);
    // The filter limits the child run to the single answering test.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CoreRegistryChild.AnswersTheParent")});
    // After 60 seconds without exit the wait returns false and fails the test instead of hanging.
    // On a bad exit code, the message shows the child's standard output.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    // Read again through the same connection, without reopening, expecting the child's "Ok" in
    // place of "?".
    EXPECT_EQ(RegStringRead(key, QStringLiteral("Aktualizacja status"), QString()), QStringLiteral("Ok"));
}

// The child side of the test above; does nothing in a normal run.
TEST(CoreRegistryChild, AnswersTheParent) {
    const QString store = qEnvironmentVariable("ZELMOR_REGISTRY_CHILD");
    if (store.isEmpty()) GTEST_SKIP() << "run by AnotherProcessSeesWritesAtOnce";
    // Copying the parent's store path into ZELMOR_REGISTRY before any registry call makes the
    // helpers below work on the parent's store.
    qputenv("ZELMOR_REGISTRY", store.toUtf8());
    const QString key = kFamilyRoot + QStringLiteral("\\Duvoruz ador");
    // The parent's "?" must be visible here rather than the default "brak".
    ASSERT_EQ(RegStringRead(key, QStringLiteral("Aktualizacja status"), QStringLiteral("brak")), QStringLiteral("?"));
    RegStringSave(key, QStringLiteral("Aktualizacja status"), QStringLiteral("Ok"));
}

// A store that cannot be read or written is no missing setting: each failure is counted and the
// first of its kind reaches the error report, while reads still give their defaults.
TEST_F(CoreRegistry, AStoreThatCannotBeReadOrWrittenIsReported) {
    testsupport::TempDir dir;
    const QString damaged = dir.file(QStringLiteral("zepsuty.db"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Text repeated 300 times gives a sizeable file that is still no valid store.
        f.write(QByteArray("To nie jest magazyn ustawień.\n").repeated(300));
    }
    // An ordinary file later used as if it were a folder, so a store path below it cannot be
    // created.
    const QString blocked = dir.file(QStringLiteral("plik"));
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* what;
        QString store;
    } cases[] = {{"damaged", damaged}, {"its folder cannot be made", blocked + QStringLiteral("/registry.db")}};

    QStringList tags;
    // Records the tag of every reported error, so the size of the list shows whether repeated
    // failures were reported again.
    core::SetErrorObserver([&](const QString& tag, const core::ErrorInfo&) { tags << tag; });
    // The fixture's store path is saved here and restored after the loop, so the closing checks
    // run against a working store.
    const QByteArray saved = qgetenv("ZELMOR_REGISTRY");
    for (const auto& c : cases) {
        qputenv("ZELMOR_REGISTRY", c.store.toUtf8());
        tags.clear();
        // The counter must grow with the read and again with the write, while the read still
        // returns its default.
        const int before = RegStoreFailures();
        EXPECT_EQ(RegStringRead(kKey, QStringLiteral("Wartość"), QStringLiteral("domyślna")), QStringLiteral("domyślna"))
            << c.what;
        const int afterRead = RegStoreFailures();
        EXPECT_GT(afterRead, before) << c.what << ": the read";
        RegStringSave(kKey, QStringLiteral("Wartość"), QStringLiteral("nowa"));
        EXPECT_GT(RegStoreFailures(), afterRead) << c.what << ": the write";
        QStringList names;
        EXPECT_FALSE(RegKeyEnum(kKey, names)) << c.what;
        // Tags are cleared per case, so a single "Rejestr" after a read, a write and an
        // enumeration all failed shows that the later failures stayed unreported.
        EXPECT_EQ(tags, QStringList{QStringLiteral("Rejestr")}) << c.what << ": reported once, not once per setting";
    }
    qputenv("ZELMOR_REGISTRY", saved);
    // Detached because the lambda captures the local list by reference, and that list is gone when
    // this test ends.
    core::SetErrorObserver(nullptr);
    const int before = RegStoreFailures();
    RegStringSave(kKey, QStringLiteral("Wartość"), QStringLiteral("zdrowy"));
    EXPECT_EQ(RegStringRead(kKey, QStringLiteral("Wartość"), QString()), QStringLiteral("zdrowy"));
    EXPECT_EQ(RegStoreFailures(), before) << "a healthy store counts nothing";
}

