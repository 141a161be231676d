// The text of a copied cell: line breaks and tabs become single spaces, nothing else changes.
#include "listtest.h"

#include "lists/copytext.h"

namespace {

struct CellCase {
    const char* in;
    const char* out;
};

class CopyCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(CopyCell, KeepsTheRowOnOneLine) {
    EXPECT_EQ(lists::CopyCellText(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(Texts, CopyCell,
                         ::testing::Values(CellCase{"a.\r\nb", "a. b"}, CellCase{"a.\rb", "a. b"},
                                           CellCase{"a\n\rb", "a b"}, CellCase{"a\rb", "a b"}, CellCase{"a\nb", "a b"},
                                           CellCase{"a\tb", "a b"}, CellCase{"a\r\n\r\nb", "a  b"},
                                           CellCase{"a\n\nb", "a  b"}, CellCase{"Zażółć. gęślą", "Zażółć. gęślą"},
                                           CellCase{"\r\n", " "}, CellCase{"", ""}));

// An exact sum in an amount column is copied as the money type's amounts are; a text elsewhere as
// it stands.
TEST(CopyCellValues, AnExactSumInAnAmountColumnIsCopiedAsAnAmount) {
    const QLocale przed;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const QString suma = QStringLiteral("100000000000000.07");
    EXPECT_EQ(lists::CopyCellText(suma, QStringLiteral("#,##0.00")).toStdString(), "100000000000000,07");
    EXPECT_EQ(lists::CopyCellText(suma).toStdString(), suma.toStdString());
    QLocale::setDefault(przed);
}

TEST(CopyCellValues, NullIsEmptyAndALineEndsWithCrLf) {
    EXPECT_EQ(lists::CopyCellText(dao::Value()), QString());
    EXPECT_EQ(lists::CopyLine({QStringLiteral("a"), QString(), QStringLiteral("c")}), QStringLiteral("a\t\tc\t\r\n"));
}

}  // namespace
