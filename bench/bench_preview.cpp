// The preview of a 200-row list report: from its bound record set to the first page painted in an
// offscreen preview (goal: under 200 ms), against painting the same texts bare; then a change of
// page and a change of zoom, each with its repaint (goal: under 50 ms).
//
// Until the report runtime lays out templates, a list report stands in here: the record set's rows
// in columns, 50 rows to an A4 page, drawn through the same report::Pages interface the preview
// uses. For the ratio compare BM_FirstPagePreview with BM_FirstPageBare.
#include "platform/dao/dao.h"
#include "platform/report/pages.h"
#include "preview/pageview.h"
#include "preview/rapView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 200;
constexpr int kRowsPerPage = 50;
constexpr double kRowTwips = 280;
const double kColumnTwips[] = {600, 3600, 2400, 1800, 1400};

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

std::shared_ptr<dao::Database> Database() {
    static std::shared_ptr<dao::Database> db = [] {
        auto d = dao::DBEngine::CreateDatabase(Folder().filePath(QStringLiteral("podglad.db")));
        d->Execute(QStringLiteral("CREATE TABLE lista (Nr INTEGER PRIMARY KEY, Nazwisko TEXT, Miejscowosc TEXT, "
                                  "Data TEXT, Kwota REAL)"));
        d->BeginTrans();
        for (int i = 1; i <= kRows; ++i)
            d->Execute(QStringLiteral("INSERT INTO lista VALUES (?, ?, ?, ?, ?)"),
                       {i, QStringLiteral("Kowalski-Wiśniewski %1").arg(i), QStringLiteral("Łódź Bałuty"),
                        QStringLiteral("2024-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), 1234.56 + i});
        d->CommitTrans();
        return d;
    }();
    return db;
}

// The list report: every row of the record set as texts, laid out in pages of 50 rows.
class ListReport : public report::Pages {
public:
    explicit ListReport(dao::Recordset& rs) {
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList row;
            for (int f = 0; f < rs.FieldCount(); ++f) row << rs.Get(f).toString();
            rows_.push_back(row);
        }
    }
    int PageCount() const override { return int((rows_.size() + kRowsPerPage - 1) / kRowsPerPage); }
    QSizeF PageSizeTwips(int) const override { return {11906, 16838}; }
    void RenderPage(int index, QPainter& g, double scale) const override {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(std::max(1, int(180 * scale)));
        g.setFont(font);
        g.setPen(Qt::black);
        const int first = index * kRowsPerPage;
        for (int r = first; r < std::min<int>(first + kRowsPerPage, int(rows_.size())); ++r) {
            double x = 1134;
            const double y = 1134 + (r - first + 1) * kRowTwips;
            for (int c = 0; c < rows_[r].size(); ++c) {
                g.drawText(QPointF(x * scale, y * scale), rows_[r][c]);
                x += kColumnTwips[c];
            }
            g.drawLine(QPointF(1134 * scale, (y + 60) * scale), QPointF(10772 * scale, (y + 60) * scale));
        }
    }
    const std::vector<QStringList>& Rows() const { return rows_; }

private:
    std::vector<QStringList> rows_;
};

std::unique_ptr<ListReport> Run() {
    auto rs = Database()->OpenRecordset(QStringLiteral("SELECT * FROM lista ORDER BY Nr"), dao::RecordsetType::ForwardOnly);
    return std::make_unique<ListReport>(*rs);
}

void BM_FirstPagePreview(benchmark::State& state) {
    for (auto _ : state) {
        rapView view;
        view.SetReport(Run());
        view.show();
        QPixmap shown = view.findChild<preview::PageView*>(QStringLiteral("CRView"))->grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}
BENCHMARK(BM_FirstPagePreview)->Unit(benchmark::kMillisecond);

// The same texts of the first page painted bare on an image of the preview's page at 100 percent.
void BM_FirstPageBare(benchmark::State& state) {
    const auto report = Run();
    const double scale = 96.0 / 1440.0;
    for (auto _ : state) {
        QImage image(int(11906 * scale), int(16838 * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter g(&image);
        report->RenderPage(0, g, scale);
        g.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FirstPageBare)->Unit(benchmark::kMillisecond);

// The next page, or the zoom switched between 100 and 150 percent, each repainted.
void BM_Change(benchmark::State& state) {
    rapView view;
    view.SetReport(Run());
    view.show();
    auto* page = view.findChild<preview::PageView*>(QStringLiteral("CRView"));
    bool forward = true;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            view.PodgladPolecenie(forward ? QStringLiteral("Next") : QStringLiteral("Prev"));
        } else {
            view.cmbZoom_Zmiana(forward ? QStringLiteral("150") : QStringLiteral("100"));
        }
        forward = !forward;
        QPixmap shown = page->grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}
BENCHMARK(BM_Change)->Arg(0)->Arg(1)->ArgNames({"zoom"})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
