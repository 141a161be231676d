// The texts of list cells on a machine whose locale is not Polish.
#include "lists/formats.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTranslator>

namespace {

// The program's start-up set-up makes every date in the lists Polish, whatever the machine's
// locale (the C locale wrote "14 Mar 1985"), and in the one form of the date boxes: two-digit day
// (the Polish short form writes "2.06.2024").
TEST(ListFormats, DatesArePolishWhateverTheMachinesLocale) {
    const QLocale machine;
    QLocale::setDefault(QLocale::c());
    ui::UsePolish();
    EXPECT_EQ(lists::FormatValue(QDate(1985, 3, 14), QStringLiteral("Short Date")), QStringLiteral("14.03.1985"));
    EXPECT_EQ(lists::FormatValue(QStringLiteral("1985-03-14"), QStringLiteral("Short Date")), QStringLiteral("14.03.1985"));
    EXPECT_EQ(lists::FormatValue(QStringLiteral("1985-03-14 08:05:00"), QStringLiteral("Short Date")),
              QStringLiteral("14.03.1985"));
    EXPECT_EQ(lists::StandardText(QDate(1985, 3, 14)), QStringLiteral("14.03.1985"));
    EXPECT_EQ(lists::StandardText(QDateTime(QDate(1985, 3, 14), QTime(8, 5))), QStringLiteral("14.03.1985 08:05:00"));
    for (const dao::Value& v : {dao::Value(QDate(2024, 6, 2)), dao::Value(QStringLiteral("2024-06-02"))})
        EXPECT_EQ(lists::FormatValue(v, QStringLiteral("Short Date")), QStringLiteral("02.06.2024"));
    EXPECT_EQ(lists::StandardText(QDate(2024, 6, 2)), QStringLiteral("02.06.2024"));
    EXPECT_EQ(lists::StandardText(QDateTime(QDate(2024, 6, 2), QTime(8, 5))), QStringLiteral("02.06.2024 08:05:00"));
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
    QLocale::setDefault(machine);
}

// A switch reads as the forms read it: a number is Tak unless it is 0; a text stored there is no
// switch, even one that spells a number, and shows as stored.
TEST(ListFormats, ASwitchIsANumberAndATextStoredThereIsShownAsItIs) {
    const QString yesNo = QStringLiteral("Yes/No");
    const struct {
        dao::Value stored;
        QString shown;
    } cases[] = {{dao::Value(-1), QStringLiteral("Tak")},          {dao::Value(0), QStringLiteral("Nie")},
                 {dao::Value(true), QStringLiteral("Tak")},        {dao::Value(2.5), QStringLiteral("Tak")},
                 {dao::Value(QStringLiteral("1")), QStringLiteral("1")},
                 {dao::Value(QStringLiteral("0")), QStringLiteral("0")},
                 {dao::Value(QStringLiteral("tak")), QStringLiteral("tak")}};
    for (const auto& c : cases) EXPECT_EQ(lists::FormatValue(c.stored, yesNo), c.shown) << c.stored.toString().toStdString();
}

}  // namespace
