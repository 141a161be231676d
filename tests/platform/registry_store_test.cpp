/*
 * Exercises the registry's key and value calls against the fixture's private store. Covered are
 * case-insensitive key and value names that keep the spelling given first, exact raw data of any
 * type, UTF-16 text encoding, alphabetical enumeration with Polish letters, the rules for deleting
 * keys, the rights a key handle was opened with, path validation, file and folder permissions of a
 * new store, and the environment-chosen store path. Two local helpers create a key or list its
 * subkeys.
 */
#include "platform/registry/registry.h"
#include "registry_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <QStringList>

using namespace registry;

namespace {

// Fails the test with the path printed if creation does not return Success, but still returns the
// key so the caller can go on.
Key Create(const QString& path) {
    Key k;
    EXPECT_EQ(CreateKey(CurrentUser(), path, KeyAllAccess, k), Success) << path.toStdString();
    return k;
}

// Counts up from index 0 until EnumKey stops returning Success, so any error code ends the list
// just as NoMoreItems does.
QStringList Subkeys(const Key& k) {
    QStringList names;
    QString name;
    for (int i = 0; EnumKey(k, i, name) == Success; ++i) names << name;
    return names;
}

}  // namespace

using RegistryStore = RegistryTest;

TEST_F(RegistryStore, CreatesEveryLevelAndOpensWithoutRegardToCaseKeepingTheSpelling) {
    Key created;
    bool made = false;
    ASSERT_EQ(CreateKey(CurrentUser(), QStringLiteral("Źródła\\Księgowość\\Ćma"), KeyAllAccess, created, &made), Success);
    EXPECT_TRUE(made);

    Key again;
    // Opening the same three levels in another case reports that nothing was made and returns the
    // same id, so lookup ignores case for Polish letters too.
    ASSERT_EQ(CreateKey(CurrentUser(), QStringLiteral("źRÓDŁA\\KSIĘGOWOŚĆ\\ćMA"), KeyAllAccess, again, &made), Success);
    EXPECT_FALSE(made);
    EXPECT_EQ(again.id(), created.id());

    Key opened;
    ASSERT_EQ(OpenKey(CurrentUser(), QStringLiteral("ŹRÓDŁA\\księgowość"), KeyRead, opened), Success);
    // Enumeration returns the spelling used at creation, not the spelling used to open.
    EXPECT_EQ(Subkeys(opened), QStringList{QStringLiteral("Ćma")});
    EXPECT_EQ(Subkeys(CurrentUser()), QStringList{QStringLiteral("Źródła")});
}

TEST_F(RegistryStore, ValueNamesIgnoreCaseAndOneNameHoldsOneValue) {
    const Key k = Create(QStringLiteral("A"));
    // The trailing QChar(0) is stored as part of the data; the store keeps whatever bytes the
    // writer gave.
    ASSERT_EQ(SetValue(k, QStringLiteral("Wartość"), TypeSz, EncodeText(QStringLiteral("x") + QChar(0))), Success);
    // Differing only in case, this write replaces the first value instead of adding a second one;
    // both type and data come from this later write.
    ASSERT_EQ(SetValue(k, QStringLiteral("WARTOŚĆ"), TypeDword, EncodeDword(-2)), Success);

    std::uint32_t type = 0;
    QByteArray data;
    ASSERT_EQ(QueryValue(k, QStringLiteral("wartość"), &type, &data), Success);
    EXPECT_EQ(type, std::uint32_t(TypeDword));
    EXPECT_EQ(data, EncodeDword(-2));

    ASSERT_EQ(DeleteValue(k, QStringLiteral("wARTOść")), Success);
    EXPECT_EQ(QueryValue(k, QStringLiteral("Wartość"), &type, &data), FileNotFound);
    // The value is already gone, so a second delete reports FileNotFound.
    EXPECT_EQ(DeleteValue(k, QStringLiteral("Wartość")), FileNotFound);
}

TEST_F(RegistryStore, KeepsRawDataOfAnyTypeAndSizeExactly) {
    const Key k = Create(QStringLiteral("A"));
    const QByteArray binary("\x00\x01\xFF", 3);
    ASSERT_EQ(SetValue(k, QStringLiteral("bin"), TypeBinary, binary), Success);
    // An empty byte array is a real value: it reads back as empty, not as FileNotFound.
    ASSERT_EQ(SetValue(k, QStringLiteral("empty"), TypeSz, QByteArray()), Success);

    std::uint32_t type = 0;
    QByteArray data;
    ASSERT_EQ(QueryValue(k, QStringLiteral("bin"), &type, &data), Success);
    EXPECT_EQ(type, std::uint32_t(TypeBinary));
    EXPECT_EQ(data, binary);
    ASSERT_EQ(QueryValue(k, QStringLiteral("empty"), &type, &data), Success);
    EXPECT_EQ(type, std::uint32_t(TypeSz));
    EXPECT_TRUE(data.isEmpty());
}

TEST_F(RegistryStore, TextDataIsUtf16WithWhatTheWriterGave) {
    const QString text = QStringLiteral("Zażółć\u20AC") + QChar(0);
    const QByteArray data = EncodeText(text);
    // Each UTF-16 unit takes two bytes. "Zażółć" is 6 units, plus the euro sign and the terminator
    // makes 8, so the data is 16 bytes.
    EXPECT_EQ(data.size(), text.size() * 2);
    EXPECT_EQ(DecodeText(data), text);
    // One extra byte cannot form a unit, so decoding drops it and returns the same text.
    EXPECT_EQ(DecodeText(data + 'x'), text);  // an odd byte is no character
}

TEST_F(RegistryStore, EnumeratesAlphabeticallyWithoutCaseAndShiftsAfterADelete) {
    const Key parent = Create(QStringLiteral("P"));
    for (const char* name : {"zeta", "Łódź", "Alfa", "łoś", "ćma", "Lublin", "beta", "Cyprys"})
        Create(QStringLiteral("P\\") + QString::fromUtf8(name));
    // Polish letters right after their base letter, case ignored, not creation or code order.
    EXPECT_EQ(Subkeys(parent), (QStringList{"Alfa", "beta", "Cyprys", QStringLiteral("ćma"), "Lublin",
                                            QStringLiteral("łoś"), QStringLiteral("Łódź"), "zeta"}));

    // Deleting "Alfa" through another case shifts every later index down by one. Seven keys
    // remain, so index 1 is now "Cyprys" and index 7 is past the end.
    ASSERT_EQ(DeleteKey(parent, QStringLiteral("ALFA")), Success);
    QString name;
    EXPECT_EQ(EnumKey(parent, 1, name), Success);
    EXPECT_EQ(name, QStringLiteral("Cyprys"));
    EXPECT_EQ(EnumKey(parent, 7, name), NoMoreItems);
}

TEST_F(RegistryStore, DeletesOnlyAKeyWithoutSubkeysAndTakesItsValuesAlong) {
    const Key parent = Create(QStringLiteral("P"));
    const Key child = Create(QStringLiteral("P\\C"));
    Create(QStringLiteral("P\\C\\G"));
    ASSERT_EQ(SetValue(child, QStringLiteral("v"), TypeDword, EncodeDword(1)), Success);

    // C still has the subkey G, so deleting it is refused with AccessDenied rather than removing
    // the subtree.
    EXPECT_EQ(DeleteKey(parent, QStringLiteral("C")), AccessDenied);
    // A relative path of two levels deletes the grandchild directly; after that, the lowercase "c"
    // deletes C together with its value v.
    EXPECT_EQ(DeleteKey(parent, QStringLiteral("C\\G")), Success);
    EXPECT_EQ(DeleteKey(parent, QStringLiteral("c")), Success);
    EXPECT_EQ(DeleteKey(parent, QStringLiteral("C")), FileNotFound);

    // A handle of the deleted key is stale; a new key of the same name starts empty.
    EXPECT_EQ(SetValue(child, QStringLiteral("v"), TypeDword, EncodeDword(2)), KeyDeleted);
    // The recreated key gets a new id, and none of the old key's values come back with it.
    const Key renewed = Create(QStringLiteral("P\\C"));
    EXPECT_NE(renewed.id(), child.id());
    EXPECT_EQ(QueryValue(renewed, QStringLiteral("v"), nullptr, nullptr), FileNotFound);
}

// A handle opened with KeyRead may not write values or create subkeys. Reading a missing value
// through it still gives FileNotFound, not a rights error, and a default-constructed Key gives
// InvalidHandle.
TEST_F(RegistryStore, HonoursTheRightsAKeyWasOpenedWith) {
    Create(QStringLiteral("R"));
    Key readOnly;
    ASSERT_EQ(OpenKey(CurrentUser(), QStringLiteral("R"), KeyRead, readOnly), Success);
    EXPECT_EQ(SetValue(readOnly, QStringLiteral("v"), TypeSz, QByteArray(2, '\0')), AccessDenied);
    Key sub;
    EXPECT_EQ(CreateKey(readOnly, QStringLiteral("S"), KeyAllAccess, sub), AccessDenied);
    EXPECT_EQ(QueryValue(readOnly, QStringLiteral("v"), nullptr, nullptr), FileNotFound);
    EXPECT_EQ(QueryValue(Key(), QStringLiteral("v"), nullptr, nullptr), InvalidHandle);
}

TEST_F(RegistryStore, RejectsMalformedPaths) {
    struct Case {
        QString path;
        long expected;
    };
    // A leading backslash or an empty level between two backslashes gives BadPathname. A
    // 256-character path is rejected as InvalidParameter while 255 characters are accepted. The
    // trailing backslash still creates A\B, which OpenKey then finds.
    const Case cases[] = {
        {QStringLiteral("\\A"), BadPathname},
        {QStringLiteral("A\\\\B"), BadPathname},
        {QString(256, QLatin1Char('x')), InvalidParameter},
        {QString(255, QLatin1Char('x')), Success},
        {QStringLiteral("A\\B\\"), Success},  // one trailing backslash is harmless
    };
    for (const Case& c : cases) {
        Key k;
        EXPECT_EQ(CreateKey(CurrentUser(), c.path, KeyAllAccess, k), c.expected) << c.path.toStdString();
    }
    Key k;
    EXPECT_EQ(OpenKey(CurrentUser(), QStringLiteral("A\\B"), KeyRead, k), Success);
    // An empty subkey name for DeleteKey is rejected rather than taken to mean the key itself.
    EXPECT_EQ(DeleteKey(CurrentUser(), QString()), InvalidParameter);
}

TEST_F(RegistryStore, ANewStoreAndTheFoldersMadeForItAreTheOwnersAlone) {
    testsupport::TempDir dir;
    // The store path's parent folders do not exist yet, so creating a key must make both the
    // folders and the file. The variable is set back right after the store is made.
    const QString store = dir.file(QStringLiteral("konfiguracja/Zelmor/registry.db"));
    const QByteArray saved = qgetenv("ZELMOR_REGISTRY");
    qputenv("ZELMOR_REGISTRY", store.toUtf8());
    Create(QStringLiteral("X"));
    qputenv("ZELMOR_REGISTRY", saved);
    // Masking with 07777 keeps the setuid, setgid and sticky bits along with the permissions, so
    // any extra bit fails the comparison; -1 means stat failed.
    auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(mode(store), 0600);
    for (const char* folder : {"konfiguracja", "konfiguracja/Zelmor"})
        EXPECT_EQ(mode(dir.file(QString::fromLatin1(folder))), 0700) << folder;
}

// StorePath must agree with the fixture's file, and the first created key must bring that file
// into being.
TEST_F(RegistryStore, StoreFileIsTheOneTheEnvironmentNames) {
    EXPECT_EQ(StorePath(), storeFile());
    Create(QStringLiteral("X"));
    EXPECT_TRUE(QFileInfo::exists(storeFile()));
}
