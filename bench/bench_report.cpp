// The report runtime on 10 000 bills of the benchmark database: the bill list (eight columns, a
// group per month with its sums, "Strona N z M") from the open record set to a finished PDF
// (goal: under 3 s), against a bare baseline that draws the same texts at the same positions with
// QPdfWriter and QPainter::drawText; both also at 100 000 bills.
//
// Memory, sampled every millisecond during the run (the kernel's own peak is brought up to date
// only when memory is unmapped and misses what the heap takes and gives back): "peakMB" the peak
// resident size; "dbMB" the pages of the database file mapped by its connection (the same in both
// runs; SQLite reads the file through the mapping); "peakLessDbMB" the peak without them;
// "peakAnonMB" the peak of the memory the process holds itself (the resident size less file pages:
// the mapped database and the libraries); "recordsMB" what the report's records take. Goals: at
// 10 000 bills peakLessDbMB at most 40 and peakAnonMB no more than 10 above the bare run's; from
// 10 000 to 100 000 bills (ten times the pages) the report's peak grows by its records alone, not
// with the pages. Run one benchmark a process to compare peaks. Counter "unreadable": the rows the
// report could not read (none: it prints what the bare run draws).
#include "bench/generator.h"
#include "platform/dao/dao.h"
#include "platform/report/report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

// Resident and anonymous (resident less file-backed) megabytes of this process now.
std::pair<double, double> Resident() {
    long size = 0, resident = 0, shared = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld %ld", &size, &resident, &shared) != 3) resident = shared = 0;
        std::fclose(f);
    }
    const double mb = double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    return {double(resident) * mb, double(resident - shared) * mb};
}

// The resident megabytes of the mappings of `path`.
double MappedMegabytes(const QString& path) {
    const QByteArray name = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    double kb = 0;
    bool inside = false;
    if (FILE* f = std::fopen("/proc/self/smaps", "r")) {
        char line[4096];
        long value = 0;
        while (std::fgets(line, sizeof line, f)) {
            if (std::strchr(line, '-') && std::strchr(line, '-') < std::strchr(line, ' ')) {
                const QByteArray l = QByteArray(line).trimmed();
                inside = l.endsWith(name);
            } else if (inside && std::sscanf(line, "Rss: %ld kB", &value) == 1) {
                kb += double(value);
            }
        }
        std::fclose(f);
    }
    return kb / 1024.0;
}

// The peaks of the resident and the anonymous size while it lives, sampled every millisecond.
class PeakSampler {
public:
    PeakSampler() : thread_([this] {
        while (!stop_) {
            sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }) {}
    ~PeakSampler() { stop(); }
    void stop() {
        if (stop_.exchange(true)) return;
        thread_.join();
        sample();
    }
    // Sets the memory counters of a run over the database at `db`.
    void report(benchmark::State& state, const QString& db) {
        stop();
        const double mapped = MappedMegabytes(db);
        state.counters["peakMB"] = peak_;
        state.counters["dbMB"] = mapped;
        state.counters["peakLessDbMB"] = peak_ - mapped;
        state.counters["peakAnonMB"] = anon_;
    }

private:
    void sample() {
        const auto [resident, anon] = Resident();
        peak_ = std::max(peak_, resident);
        anon_ = std::max(anon_, anon);
    }
    double peak_ = 0, anon_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

const QString kSql = QStringLiteral(
    "SELECT umrch.Numer, umrch.Data, swbio.Nazwisko || ' ' || swbio.Imie AS NazwiskoImie, umumo.Przedmiot, "
    "umrch.WartBrutto, umrch.PIT, umrch.WartNetto, umrch.Rok * 100 + umrch.Miesiac AS Okres "
    "FROM umrch, umumo, swbio WHERE umrch.Indrum = umumo.Indrum And umrch.Numumo = umumo.Numer "
    "And umumo.Indbio = swbio.Indbio ORDER BY Okres, umrch.Indrum LIMIT ?");

// Column: name, left, width, format, right aligned. PIT is the form a bill is told on ("PIT-4"), a
// text as the bill list shows it: formatted as an amount it would read as none, print empty on
// every row and be named under the totals, which the bare run does not draw.
struct Column {
    const char* name;
    int left, width;
    const char* format;
};
const Column kColumns[] = {{"Numer", 0, 1300, ""},           {"Data", 1350, 1100, "dd.mm.yyyy"},
                           {"NazwiskoImie", 2500, 2600, ""}, {"Przedmiot", 5150, 2600, ""},
                           {"umrch.WartBrutto", 7800, 1500, "#,##0.00"}, {"PIT", 9350, 1300, ""},
                           {"WartNetto", 10700, 1500, "#,##0.00"},      {"Okres", 12250, 900, ""}};
constexpr int kRow = 240;

QString TemplateXml() {
    QString details, sums;
    for (const Column& c : kColumns) {
        const bool money = QByteArray(c.format) == "#,##0.00";
        details += QStringLiteral("<field Name=\"fld%1\" Column=\"%2\" Format=\"%3\" Left=\"%4\" Top=\"0\" Width=\"%5\" "
                                  "Height=\"%6\" Size=\"8\"%7/>\n")
                       .arg(QString::fromLatin1(c.name).remove(QLatin1Char('.')), QLatin1String(c.name),
                            QLatin1String(c.format))
                       .arg(c.left).arg(c.width).arg(kRow)
                       .arg(money ? QStringLiteral(" Alignment=\"right\"") : QString());
        if (money)
            sums += QStringLiteral("<summary Name=\"sum%1\" Column=\"%2\" Left=\"%3\" Top=\"0\" Width=\"%4\" Height=\"%5\" "
                                   "Size=\"8\" Bold=\"1\" Alignment=\"right\"/>\n")
                        .arg(QString::fromLatin1(c.name).remove(QLatin1Char('.')), QLatin1String(c.name))
                        .arg(c.left).arg(c.width).arg(kRow);
    }
    QString grandSums = sums;
    grandSums.replace(QStringLiteral("Name=\"sum"), QStringLiteral("Name=\"tot"));
    return QStringLiteral(
               "<report version=\"1\" Title=\"Rachunki do umów\" PaperOrientation=\"2\">\n"
               "<section Name=\"Section1\" Kind=\"ReportHeader\" Height=\"400\"><text Name=\"tyt\" Width=\"8000\" "
               "Height=\"350\" Size=\"12\" Bold=\"1\">Rachunki do umów</text></section>\n"
               "<section Name=\"Section2\" Kind=\"PageHeader\" Height=\"300\"><text Name=\"kol\" Width=\"8000\" "
               "Height=\"250\" Size=\"8\" Bold=\"1\">Numer Data Pracownik Przedmiot Brutto PIT Netto</text></section>\n"
               "<section Name=\"Section3\" Kind=\"GroupHeader\" Column=\"Okres\" Height=\"%1\"><field Name=\"okr\" "
               "Column=\"Okres\" Width=\"2000\" Height=\"%1\" Size=\"8\" Bold=\"1\"/></section>\n"
               "<section Name=\"Section4\" Kind=\"Details\" Height=\"%1\">%2</section>\n"
               "<section Name=\"Section5\" Kind=\"GroupFooter\" Column=\"Okres\" Height=\"%1\">%3</section>\n"
               "<section Name=\"Section6\" Kind=\"ReportFooter\" Height=\"%1\">%4</section>\n"
               "<section Name=\"Section7\" Kind=\"PageFooter\" Height=\"300\"><field Name=\"str\" Special=\"PageNofM\" "
               "Left=\"10000\" Width=\"3000\" Height=\"250\" Size=\"8\" Alignment=\"right\"/></section>\n"
               "</report>\n")
        .arg(kRow).arg(details, sums, grandSums);
}

std::shared_ptr<dao::Database> Open() {
    static std::shared_ptr<dao::Database> db = dao::DBEngine::CreateWorkspace(QStringLiteral("bench-report"))
                                                   ->OpenDatabase(bench::LargeCompanyPath(), dao::OpenOptions{});
    return db;
}

// The open record set, positioned on its first row: the sort of the query is not timed.
// The number of bills is the benchmark's argument (10 000 when it has none).
std::unique_ptr<dao::Recordset> OpenRows(benchmark::State& state) {
    state.PauseTiming();
    const int rows = int(state.range(0));
    auto rs = Open()->OpenRecordset(kSql, dao::RecordsetType::ForwardOnly, {rows});
    benchmark::DoNotOptimize(rs->IsEOF());
    state.ResumeTiming();
    return rs;
}

// The template in a folder of its own.
void WriteTemplate(const QTemporaryDir& dir) {
    QFile f(dir.filePath(QStringLiteral("rapBench.xml")));
    f.open(QIODevice::WriteOnly);
    f.write(TemplateXml().toUtf8());
}

void BM_ReportToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    WriteTemplate(dir);
    int pages = 0, unreadable = 0;
    double records = 0;
    bench::ResetPeakResident();
    PeakSampler peak;
    for (auto _ : state) {
        auto rs = OpenRows(state);
        report::Report r;
        r.Load(dir.path(), QStringLiteral("rapBench"));
        const double before = Resident().second;
        r.SetDataSource(*rs);
        records = Resident().second - before;
        r.ExportPdf(dir.filePath(QStringLiteral("raport.pdf")));
        pages = r.PageCount();
        unreadable = int(r.UnreadableRows().size());
    }
    state.counters["pages"] = pages;
    state.counters["unreadable"] = unreadable;
    state.counters["recordsMB"] = records;
    peak.report(state, bench::LargeCompanyPath());
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond)->Arg(10000)->Arg(100000);

void BM_ReportDrawOnly(benchmark::State& state) {
    QTemporaryDir dir;
    WriteTemplate(dir);
    auto rs = Open()->OpenRecordset(kSql, dao::RecordsetType::ForwardOnly, {10000});
    report::Report r;
    r.Load(dir.path(), QStringLiteral("rapBench"));
    r.SetDataSource(*rs);
    r.Layout();
    for (auto _ : state) r.ExportPdf(dir.filePath(QStringLiteral("raport.pdf")));
}
BENCHMARK(BM_ReportDrawOnly)->Unit(benchmark::kMillisecond);

// The layout alone (records read, sections formatted, pages made), without drawing.
void BM_ReportLayout(benchmark::State& state) {
    QTemporaryDir dir;
    WriteTemplate(dir);
    for (auto _ : state) {
        auto rs = OpenRows(state);
        report::Report r;
        r.Load(dir.path(), QStringLiteral("rapBench"));
        r.SetDataSource(*rs);
        r.Layout();
    }
}
BENCHMARK(BM_ReportLayout)->Unit(benchmark::kMillisecond)->Arg(10000);

// The open record set read through, every value: what both runs spend before drawing.
void BM_QueryOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto rs = OpenRows(state);
        for (; !rs->IsEOF(); rs->MoveNext())
            for (int i = 0; i < 8; ++i) benchmark::DoNotOptimize(rs->Get(i));
    }
}
BENCHMARK(BM_QueryOnly)->Unit(benchmark::kMillisecond)->Arg(10000);

// The same texts at the same positions, drawn straight onto the PDF pages.
void BM_BarePdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QLocale locale;
    bench::ResetPeakResident();
    PeakSampler peak;
    for (auto _ : state) {
        auto rs = OpenRows(state);
        QPdfWriter writer(dir.filePath(QStringLiteral("bare.pdf")));
        writer.setResolution(1440);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(160);
        p.setFont(font);
        const int top = 1134 + 300, bottom = 11906 - 1134 - 300;
        int y = top, page = 1;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            if (y + kRow > bottom) {
                p.drawText(QRectF(11134, bottom, 3000, 250), Qt::AlignRight, QStringLiteral("Strona %1").arg(page++));
                writer.newPage();
                y = top;
            }
            for (int i = 0; i < 8; ++i) {
                const Column& c = kColumns[i];
                const dao::Value v = rs->Get(i);
                QString text;
                if (v.typeId() == qMetaTypeId<dao::Currency>())
                    text = v.value<dao::Currency>().format(2, locale.decimalPoint(), locale.groupSeparator(), locale.negativeSign());
                else if (v.typeId() == QMetaType::QDate) text = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
                else text = v.toString();
                p.drawText(QRectF(1134 + c.left, y, c.width, kRow), Qt::AlignTop | Qt::TextWordWrap, text);
            }
            y += kRow;
        }
    }
    peak.report(state, bench::LargeCompanyPath());
}
BENCHMARK(BM_BarePdf)->Unit(benchmark::kMillisecond)->Arg(10000)->Arg(100000);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::LargeCompanyPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
