// A monthly tax form whose figure its fixed box cannot hold legibly on one line is refused before
// it prints, naming whose figure and the box, as a figure beyond the money range is.
#include "fixture.h"

#include "reports/nieczytelne.h"

#include <QFile>

namespace {

using rtest::ReportsTest;

// A form's box too narrow for the widest amounts: a worker's advance and the period's.
const char* const kSzablon = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" Title="Formularz" Paper="A4">
  <section Name="Section1" Kind="ReportHeader" Height="0"/>
  <section Name="Section3" Kind="Details" Height="500">
    <field Name="fldNazwisko" Column="Nazwisko" Left="0" Top="25" Width="2000" Height="185" Size="8"/>
    <field Name="fldImie" Column="Imie" Left="2200" Top="25" Width="2000" Height="185" Size="8"/>
    <field Name="fldZaliczka" Column="PodZaliczka" Format="#,##0.00" Alignment="right" Left="4400" Top="25" Width="900" Height="185" Size="8"/>
  </section>
</report>
)";

TEST_F(ReportsTest, AMonthlyFormWhoseFigureItsBoxCannotHoldLegiblyIsRefusedNamingWhoseAndTheBox) {
    const QString plik = dir_.file(QStringLiteral("formularz.xml"));
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kSzablon);
    f.close();
    const struct {
        const char* szablon;
        const char* dane;
        const char* odmowa;  // nullptr: none
    } przypadki[] = {
        {"rapPIT41", "SELECT 'Kowalski' AS Nazwisko, 'Jan' AS Imie, 1234.5 AS PodZaliczka", nullptr},
        {"rapPIT41",
         "SELECT 'Kowalski' AS Nazwisko, 'Jan' AS Imie, 1234.5 AS PodZaliczka UNION ALL "
         "SELECT 'Nowak', 'Anna', -922337203685477.0",
         "Formularz PIT-4 nie zostanie wydrukowany: kwota nie mieści się w polu formularza w jednym wierszu nawet "
         "najmniejszym czytelnym pismem, więc byłaby nieczytelna.\nPola: Nowak Anna – zaliczka na podatek."},
        {"rapPIT8A12", "SELECT NULL AS Nazwisko, NULL AS Imie, 900000000000000.25 AS PodZaliczka",
         "Formularz PIT-8A nie zostanie wydrukowany: kwota nie mieści się w polu formularza w jednym wierszu nawet "
         "najmniejszym czytelnym pismem, więc byłaby nieczytelna.\nPola: suma okresu – zaliczka na podatek."},
        // Not a tax form: a figure too wide takes lines of its groups there.
        {"rapUMRCH1", "SELECT 'Nowak' AS Nazwisko, 'Anna' AS Imie, -922337203685477.0 AS PodZaliczka", nullptr},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.dane);
        report::Report rap;
        rap.LoadFile(plik);
        auto rs = db().OpenRecordset(QString::fromUtf8(p.dane), dao::RecordsetType::ForwardOnly);
        rap.SetDataSource(*rs);
        rs->Close();
        const std::optional<QString> odmowa = reports::OdmowaPol(QString::fromLatin1(p.szablon), rap);
        EXPECT_EQ(odmowa.value_or(QString()).toStdString(), p.odmowa ? p.odmowa : "");
        EXPECT_EQ(rap.FixedBoxes, QByteArray(p.szablon).startsWith("rapPIT"));
    }
}

}  // namespace
