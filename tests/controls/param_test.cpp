/*
 * Tests QorParam, a grid of labelled parameter rows, each row with an editor picked by a kind
 * string such as COMBO, DATE, NUMBER, CLICK or TEXT and built by AddParam. Value, Text, Caption,
 * Group and Key read the current row, and setValue and setText write to it, so each check first
 * selects a row with setRow. Row 0 is a header: data rows start at 1, and Rows counts one more
 * than the rows added. The cases cover reading rows back, each editor kind, the button signal of a
 * CLICK row, the changed flag after user input, and SQL-backed combo lists reloaded from the
 * grid's database.
 */
#include "controls/helpers.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorparam.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using controls::QorCombo;
using controls::QorParam;

namespace {

// A LIST source: entries are separated by |, each as code;text, giving the three choices p, e and
// x. A row's value is the code, and Text is the matching text.
const QString kAccess = QStringLiteral("LIST p;Podgląd|e;Edycja|x;Brak");

// One row per register as the register access dialog adds them.
void addRegister(QorParam& grid, const QString& name, int id, const QVariant& code) {
    // The last argument is the text the combo shows while the value is null, as checked for the
    // Zlecenia row below.
    grid.AddParam(QStringLiteral("Umowy / ") + name, QString::number(id), QStringLiteral("COMBO"), code,
                  QStringLiteral("TEXT"), 0, QStringLiteral("swrum"), kAccess, QStringLiteral("(wg uprawnień)"));
}

}  // namespace

TEST(Param, RowsAreReadBackOneByOneWithTheirGroupKeyAndValue) {
    QorParam grid;
    addRegister(grid, QStringLiteral("Dzieła"), 11, QStringLiteral("e"));
    addRegister(grid, QStringLiteral("Zlecenia"), 1, QString());
    addRegister(grid, QStringLiteral("Inne"), 21, QStringLiteral("x"));
    ASSERT_EQ(grid.Rows(), 4);  // the header row counts
    // A fresh grid stands on the header row, which has no value.
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_FALSE(grid.Value().isValid());

    QStringList seen;
    // Rows 1 to Rows-1 are the data rows. A null code reads as an invalid QVariant and is written
    // here as Null.
    for (int r = 1; r <= grid.Rows() - 1; ++r) {
        grid.setRow(r);
        const QVariant v = grid.Value();
        seen << grid.Group() + ":" + grid.Key() + "=" + (v.isValid() ? v.toString() : QStringLiteral("Null"));
    }
    EXPECT_EQ(seen, (QStringList{"swrum:11=e", "swrum:1=Null", "swrum:21=x"}));

    grid.setRow(2);
    EXPECT_EQ(grid.Caption(), QStringLiteral("Umowy / Zlecenia"));
    // editorAt takes a row number. The combo for a null value shows the null text and holds the
    // three LIST entries.
    auto* combo = qobject_cast<QorCombo*>(grid.editorAt(2));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->comboBox()->currentText(), QStringLiteral("(wg uprawnień)"));
    EXPECT_EQ(combo->ListCount(), 3);

    // Setting a code selects the matching entry, so Text becomes its label. An invalid QVariant
    // returns the row to null.
    grid.setValue(QStringLiteral("p"));
    EXPECT_EQ(grid.Value().toString(), QStringLiteral("p"));
    EXPECT_EQ(grid.Text(), QStringLiteral("Podgląd"));
    grid.setValue(QVariant());
    EXPECT_FALSE(grid.Value().isValid());

    grid.setRow(9);  // out of range: the current row stays
    EXPECT_EQ(grid.Row(), 2);
    // Clear leaves only the header row and moves back to row 0.
    grid.Clear();
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.Row(), 0);
}

TEST(Param, EveryEditorKindGivesItsValueAndText) {
    QorParam grid;
    grid.AddParam(QStringLiteral("Od daty"), QStringLiteral("WHERE"), QStringLiteral("DATE"), QDate(2024, 3, 5),
                  QStringLiteral("DATE"), 0, QStringLiteral("umumo.data"), QString(), QString());
    grid.AddParam(QStringLiteral("Rok"), QStringLiteral("WHERE"), QStringLiteral("NUMBER"), 2024,
                  QStringLiteral("NUMBER"), 0, QStringLiteral("umrch.Rok"), QString(), QString());
    grid.AddParam(QStringLiteral("Pracownik (wykonawca)"), QStringLiteral("WHERE"), QStringLiteral("CLICK"), QVariant(),
                  QStringLiteral("NUMBER"), 0, QStringLiteral("umumo.indbio"), QString(), QString());
    grid.AddParam(QStringLiteral("Rachunek"), QStringLiteral("RACH01"), QStringLiteral("TEXT"), QStringLiteral("F-1"),
                  QStringLiteral("TEXT"), 0, QString(), QString(), QString(), 20);
    grid.AddParam(QStringLiteral("Sortuj wg kolumny"), QStringLiteral("ORDER"), QStringLiteral("COMBO"),
                  QStringLiteral("3"), QStringLiteral("TEXT"), 0, QString(), QStringLiteral("LIST 2;Numer|3;Data"),
                  QString());

    grid.setRow(1);
    EXPECT_EQ(grid.Value().toDate(), QDate(2024, 3, 5));
    // A DATE row shows day.month.year with leading zeros.
    EXPECT_EQ(grid.Text(), QStringLiteral("05.03.2024"));
    grid.setValue(QStringLiteral("2024-12-31"));  // a remembered date comes back as text
    EXPECT_EQ(grid.Value().toDate(), QDate(2024, 12, 31));

    grid.setRow(2);
    EXPECT_DOUBLE_EQ(grid.Value().toDouble(), 2024.0);

    // The print dialog puts the picked contractor's key and name into the row.
    grid.setRow(3);
    EXPECT_FALSE(grid.Value().isValid());
    // A CLICK row's value and text are set separately and read back unchanged.
    grid.setValue(qint64(17));
    grid.setText(QStringLiteral("Nowak Jan"));
    EXPECT_EQ(grid.Value().toLongLong(), 17);
    EXPECT_EQ(grid.Text(), QStringLiteral("Nowak Jan"));

    grid.setRow(4);
    EXPECT_EQ(grid.Value().toString(), QStringLiteral("F-1"));
    auto* line = qobject_cast<QLineEdit*>(grid.editorAt(4));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->maxLength(), 20);

    grid.setRow(5);
    // A COMBO with a LIST source keeps the code as text and shows the matching label.
    EXPECT_EQ(grid.Value().toString(), QStringLiteral("3"));
    EXPECT_EQ(grid.Text(), QStringLiteral("Data"));
}

TEST(Param, ButtonOfARowMakesItCurrentAndIsReported) {
    QorParam grid;
    grid.AddParam(QStringLiteral("Rok"), QStringLiteral("WHERE"), QStringLiteral("NUMBER"), 2024,
                  QStringLiteral("NUMBER"), 0, QString(), QString(), QString());
    grid.AddParam(QStringLiteral("Pracownik (wykonawca)"), QStringLiteral("WHERE"), QStringLiteral("CLICK"), QVariant(),
                  QStringLiteral("NUMBER"), 0, QString(), QString(), QString());
    QString clickedLabel;
    // The handler reads Caption inside the signal, so the clicked row must already be current when
    // ButtonClick is emitted.
    QObject::connect(&grid, &QorParam::ButtonClick, [&] { clickedLabel = grid.Caption(); });
    // Clicking the CLICK row's button is the user's path, not a call on the grid.
    qobject_cast<controls::QorClick*>(grid.editorAt(2))->button()->click();
    EXPECT_EQ(clickedLabel, QStringLiteral("Pracownik (wykonawca)"));
    EXPECT_EQ(grid.Row(), 2);
}

TEST(Param, UserChoiceMarksTheGridChanged) {
    QorParam grid;
    addRegister(grid, QStringLiteral("Dzieła"), 3, QVariant());
    EXPECT_FALSE(grid.DataChanged());
    int changes = 0;
    // Change passes the row number. Summing rows checks both that it fired once and that it came
    // from row 1.
    QObject::connect(&grid, &QorParam::Change, [&](int row) { changes += row; });
    // Key_Down on the null combo moves to its first entry, p, which then reads as the row's value.
    testcontrols::pressKey(qobject_cast<QorCombo*>(grid.editorAt(1))->comboBox(), Qt::Key_Down);
    grid.setRow(1);
    EXPECT_EQ(grid.Value().toString(), QStringLiteral("p"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(grid.DataChanged());
}

TEST(Param, SqlSourcesRunOnTheGridsDatabaseAndReloadOnCmbRefresh) {
    testsupport::TempDir dir;
    auto db = testcontrols::makeDatabase(
        dir.file(QStringLiteral("p.db")),
        {QStringLiteral("CREATE TABLE swgzb (indgzb INTEGER PRIMARY KEY, nazwa TEXT)"),
         QStringLiteral("INSERT INTO swgzb VALUES (5, 'Stali')")});
    QorParam grid;
    // The database is set before AddParam, so the SELECT source runs on it. Its first column gives
    // the codes and its second the texts, so code 5 shows as Stali.
    grid.setDatabase(db);
    grid.AddParam(QStringLiteral("Grupa pracowników"), QStringLiteral("WHERE"), QStringLiteral("COMBO"), qint64(5),
                  QStringLiteral("NUMBER"), 0, QStringLiteral("swbio.Indgzb"),
                  QStringLiteral("SELECT indgzb, nazwa FROM swgzb ORDER BY nazwa"), QStringLiteral("..."));
    grid.setRow(1);
    EXPECT_EQ(grid.Text(), QStringLiteral("Stali"));
    db->Execute(QStringLiteral("INSERT INTO swgzb VALUES (6, 'Nowi')"));
    // CmbRefresh reruns the source: the list grows to two entries while the row keeps its value 5.
    grid.CmbRefresh();
    EXPECT_EQ(qobject_cast<QorCombo*>(grid.editorAt(1))->ListCount(), 2);
    EXPECT_EQ(grid.Value().toLongLong(), 5);

    // A source that fails still gives a row (empty choice only) and reports the error.
    EXPECT_THROW(grid.AddParam(QStringLiteral("Zły"), QString(), QStringLiteral("COMBO"), QVariant(),
                               QStringLiteral("NUMBER"), 0, QString(), QStringLiteral("SELECT x FROM brak"),
                               QString()),
                 dao::DaoError);
    // The failed row still counts: header, the group row and the failed row make three.
    EXPECT_EQ(grid.Rows(), 3);
    db->Close();
}
