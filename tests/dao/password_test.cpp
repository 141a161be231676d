// Changing the database password: only on an exclusive open; to, from and between keys.
#include "dao_fixture.h"

#include <QDir>

namespace {

using namespace dao;
using daotest::DaoTest;
using daotest::errorOf;

// One password change: from is the password the file is made with and to the new one; empty means
// no encryption.
struct Change {
    const char* name;
    const char* from;
    const char* to;
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class NewPasswordTest : public DaoTest, public ::testing::WithParamInterface<Change> {};

TEST_P(NewPasswordTest, TheFileOpensWithTheNewPasswordOnly) {
    const QString from = QString::fromLatin1(GetParam().from), to = QString::fromLatin1(GetParam().to);
    const QString path = makeCompany(QStringLiteral("firma.db"), from);
    {
        auto db = open(path, {true, false, from});
        db->Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('Przed zmianą')"));
        db->NewPassword(from, to);
        // Still open and usable after the change.
        db->Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('Po zmianie')"));
        EXPECT_TRUE(db->Exclusive());
        db->Close();
    }
    // The plain SQLite header is on disk exactly when the new password is empty.
    EXPECT_EQ(daotest::bytes(path).startsWith("SQLite format 3"), to.isEmpty());
    auto db = open(path, {false, false, to});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM swgzb"), RecordsetType::ForwardOnly);
    EXPECT_EQ(rs->Get(0).toInt(), 4);
    db->Close();
    // A plain file opens with any password, so the old one is refused only when a new one was set.
    if (!to.isEmpty()) {
        EXPECT_EQ(errorOf([&] { open(path, {false, false, from}); }), ErrWrongPassword);
    }
    // The database and its lock file, nothing else.
    QStringList left = QDir(dir_.path()).entryList(QDir::Files);
    // No work copy or journal is left after the change.
    EXPECT_EQ(left, QStringList({QStringLiteral("firma.db"), QStringLiteral("firma.db-lock")}));
}

INSTANTIATE_TEST_SUITE_P(Keys, NewPasswordTest,
                         ::testing::Values(Change{"EncryptedToEncrypted", "stare", "nowe"},
                                           Change{"PlainToEncrypted", "", "nowe"},
                                           Change{"EncryptedToPlain", "stare", ""},
                                           Change{"PlainToPlain", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DaoTest, NewPasswordNeedsAnExclusiveOpenAndTheOldPassword) {
    const QString path = makeCompany(QStringLiteral("firma.db"), QStringLiteral("stare"));
    const QByteArray before = daotest::bytes(path);
    {
        auto shared = open(path, {false, false, QStringLiteral("stare")});
        // A shared open is refused the change with ErrPasswordShared.
        EXPECT_EQ(errorOf([&] { shared->NewPassword(QStringLiteral("stare"), QStringLiteral("nowe")); }), ErrPasswordShared);
        // While it is open no exclusive open gets in.
        EXPECT_EQ(errorOf([&] { open(path, {true, false, QStringLiteral("stare")}); }), ErrFileInUse);
        shared->Close();
    }
    auto db = open(path, {true, false, QStringLiteral("stare")});
    // A wrong old password is refused even on an exclusive open.
    EXPECT_EQ(errorOf([&] { db->NewPassword(QStringLiteral("zle"), QStringLiteral("nowe")); }), ErrWrongPassword);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM swgzb"), RecordsetType::Snapshot);
    // An open recordset on the connection blocks the change with ErrInvalidOperation.
    EXPECT_EQ(errorOf([&] { db->NewPassword(QStringLiteral("stare"), QString()); }), ErrInvalidOperation);
    db->Close();
    // None of the refused changes touched the file.
    EXPECT_EQ(daotest::bytes(path), before);
}

}  // namespace
