// The export of a list report of 10 000 rows (six columns: number, name with Polish letters, text,
// date, two amounts) from the loaded report with its open record set to a finished file, as the
// report run's export step does it: to .xls (goal: under 1 s), and to CSV as the baseline. The
// writer alone (from the records and pages already read from the report) is timed for both too.
#include "platform/dao/dao.h"
#include "platform/export/fromreport.h"
#include "platform/export/writers.h"
#include "platform/report/report.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;

const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" Title="Lista rachunków" Paper="A4" PaperOrientation="2"
        LeftMargin="567" RightMargin="567" TopMargin="567" BottomMargin="567">
  <section Name="Section1" Kind="PageHeader" Height="300">
    <text Name="hdrNr" Left="0" Top="0" Width="900" Height="250" Bold="1">Nr</text>
    <text Name="hdrNazwisko" Left="1000" Top="0" Width="3000" Height="250" Bold="1">Nazwisko, imię</text>
    <text Name="hdrPrzedmiot" Left="4100" Top="0" Width="4000" Height="250" Bold="1">Przedmiot</text>
    <text Name="hdrData" Left="8200" Top="0" Width="1300" Height="250" Bold="1">Data</text>
    <text Name="hdrBrutto" Left="9600" Top="0" Width="1500" Height="250" Bold="1">Brutto</text>
    <text Name="hdrNetto" Left="11200" Top="0" Width="1500" Height="250" Bold="1">Netto</text>
  </section>
  <section Name="Section2" Kind="Details" Height="240">
    <field Name="numNr" Column="Nr" Format="0" Left="0" Top="0" Width="900" Height="240" Size="8"/>
    <field Name="fldNazwisko" Column="Nazwisko" Left="1000" Top="0" Width="3000" Height="240" Size="8"/>
    <field Name="fldPrzedmiot" Column="Przedmiot" Left="4100" Top="0" Width="4000" Height="240" Size="8"/>
    <field Name="datData" Column="Data" Format="dd.mm.yyyy" Left="8200" Top="0" Width="1300" Height="240" Size="8"/>
    <field Name="numBrutto" Column="Brutto" Format="#,##0.00" Left="9600" Top="0" Width="1500" Height="240" Size="8"/>
    <field Name="numNetto" Column="Netto" Format="#,##0.00" Left="11200" Top="0" Width="1500" Height="240" Size="8"/>
  </section>
  <section Name="Section3" Kind="PageFooter" Height="300">
    <field Name="fldStrona" Special="PageNofM" Left="0" Top="0" Width="3000" Height="250" Size="8"/>
  </section>
</report>
)";

// The template and a database of kRows rows in a folder of their own, made once.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    Fixture() {
        QFile f(dir.filePath(QStringLiteral("rapLista.xml")));
        f.open(QIODevice::WriteOnly);
        f.write(kTemplate);
        f.close();
        db = dao::DBEngine::CreateDatabase(dir.filePath(QStringLiteral("lista.db")));
        db->Execute(QStringLiteral(
            "CREATE TABLE lista (Nr INTEGER, Nazwisko TEXT, Przedmiot TEXT, Data DATE, Brutto REAL, Netto REAL)"));
        dao::TransactionGuard tx(*db);
        const QDate start(2024, 1, 1);
        for (int i = 1; i <= kRows; ++i)
            db->Execute(QStringLiteral("INSERT INTO lista VALUES (?, ?, ?, ?, ?, ?)"),
                        {i, QStringLiteral("Żółkiewska-Łęcka %1, Małgorzata").arg(i),
                         QStringLiteral("Prace projektowe \"etap %1\"; odbiór, faktura").arg(i % 97),
                         start.addDays(i % 365).toString(Qt::ISODate), 1000.0 + i * 1.25, (1000.0 + i * 1.25) * 0.82});
        tx.Commit();
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

// The report loaded and given its open record set: what the run has before its export step.
struct Loaded {
    std::unique_ptr<dao::Recordset> rs;
    report::Report r;
};
std::unique_ptr<Loaded> Load() {
    auto l = std::make_unique<Loaded>();
    l->rs = Data().db->OpenRecordset(QStringLiteral("SELECT * FROM lista ORDER BY Nr"), dao::RecordsetType::ForwardOnly);
    l->r.Load(Data().dir.path(), QStringLiteral("rapLista"));
    l->r.SetDataSource(*l->rs);
    return l;
}

exporter::RapEksportOpcje Options(qint16 code, const QString& name) {
    exporter::RapEksportOpcje o;
    exporter::SetFormatDefaults(o, code, {});
    o.DestinationType = 1;
    o.ExcelTabHasColumnHeadings = true;
    o.DiskFileName = Data().dir.filePath(name);
    return o;
}

// The run's export step: the report laid out and read, the file written.
void BM_ExportReport(benchmark::State& state, qint16 code, const char* name) {
    const exporter::RapEksportOpcje o = Options(code, QString::fromLatin1(name));
    for (auto _ : state) {
        state.PauseTiming();
        auto l = Load();
        state.ResumeTiming();
        exporter::ExportReport(l->r, exporter::EksportOpcjeUstaw(l->r, o));
    }
    state.counters["rows"] = kRows;
    state.counters["KB"] = double(QFile(o.DiskFileName).size()) / 1024.0;
}
BENCHMARK_CAPTURE(BM_ExportReport, Xls, exporter::kExcel80, "lista.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportReport, Csv, exporter::kCsv, "lista.csv")->Unit(benchmark::kMillisecond);

// The writer alone, from what the report hands over.
void BM_Writer(benchmark::State& state, qint16 code, const char* name) {
    const exporter::RapEksportOpcje o = Options(code, QString::fromLatin1(name));
    exporter::ExportSource source;
    {
        auto l = Load();
        source = exporter::FromReport(l->r);
    }
    for (auto _ : state) {
        const exporter::Result r = exporter::Export(o, source);
        if (!r) state.SkipWithError(qPrintable(r.error));
    }
}
BENCHMARK_CAPTURE(BM_Writer, Xls, exporter::kExcel80, "writer.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Writer, Csv, exporter::kCsv, "writer.csv")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
