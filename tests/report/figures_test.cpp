// No printout cuts a figure to another: every shipped template, given the widest figures it can
// meet (amounts and counts at the end of the money range in its fields and sums, and in the texts
// the program fills, as the tax forms' boxes), prints each of them whole.
#include "reporttest.h"

#include "platform/report/figure.h"
#include "platform/report/layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

using namespace reporttest;

namespace {

class FiguresTest : public ReportTest {};

QString Literal(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The widest figures: an amount and a count at the money range's end, and a text a form's box takes.
const QString kKwota = QStringLiteral("-922 337 203 685 477,00");
const QString kLiczba = QStringLiteral("-912 345 678 901 234");
const QString kTekst = QStringLiteral("-987 654 321 098 765,43");

QString Spaced(QString t) { return t.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' '); }

// Figures keep whole; words keep their wrapping, so a name or an address is never drawn smaller.
TEST(Figures, AFigureIsALineOfDigitsAndSignsOrOneWordWithADigit) {
    const struct {
        const char* tekst;
        bool liczba;
    } przypadki[] = {
        {"10\u00A0000\u00A0001\u00A0800,00", true}, {"-5", true}, {"1 234 567", true}, {"31.12.2024", true},
        {"3/05/2024", true}, {"R/1/2024", true}, {"12,5 %", true}, {"", false}, {"Razem", false},
        {"Kowalski Jan 3", false}, {"ul. Długa 12", false}, {"Strona 1 z 2", false}, {"12\n34", false},
    };
    for (const auto& p : przypadki) EXPECT_EQ(report::IsFigure(QString::fromUtf8(p.tekst)), p.liczba) << p.tekst;
}

TEST_F(FiguresTest, EveryTemplatePrintsTheWidestFiguresWhole) {
    const QStringList templates = QDir(QStringLiteral(ZELMOR_TEMPLATES)).entryList({QStringLiteral("rap*.xml")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(templates.isEmpty());
    for (const QString& file : templates) {
        const QString name = QFileInfo(file).completeBaseName();
        SCOPED_TRACE(name.toStdString());
        report::Report r;
        r.Load(QStringLiteral(ZELMOR_TEMPLATES), name);
        QStringList columns;
        QSet<QString> seen;
        auto add = [&](const QString& column, const QString& format) {
            if (column.isEmpty() || seen.contains(column.toLower())) return;
            seen.insert(column.toLower());
            QString v = Literal(QStringLiteral("Wartość żółć"));
            if (format.contains(QLatin1String("yy"))) v = Literal(QStringLiteral("2024-05-10"));
            else if (format.endsWith(QLatin1String(".00"))) v = QStringLiteral("-922337203685477.0");
            else if (format.contains(QLatin1Char('0'))) v = QStringLiteral("-912345678901234.0");
            columns << v + QStringLiteral(" AS \"%1\"").arg(column);
        };
        for (const auto& s : r.Sections()) {
            add(s->groupColumn, QString());
            for (const auto& o : s->ReportObjects()) {
                add(o->column, o->format);
                if (o->type == report::ObjectType::Text && o->Text().isEmpty()) o->SetText(kTekst);
            }
        }
        auto rs = db().OpenRecordset(QStringLiteral("SELECT ") + (columns.isEmpty() ? QStringLiteral("1") : columns.join(u", ")),
                                     dao::RecordsetType::ForwardOnly);
        r.SetDataSource(*rs);
        r.Layout();
        // What the layout prints of them, each where its object prints (two objects drawn over one
        // another show, and read, as one).
        QMap<QString, QSet<std::pair<int, std::pair<double, double>>>> places;
        int page = 0;
        for (const report::Page& p : r.LaidOutPages()) {
            for (const report::PageOp& op : p.ops)
                for (const QString& figure : {kKwota, kLiczba, kTekst})
                    if (Spaced(op.text) == figure) places[figure].insert({page, {op.rect.x(), op.rect.y()}});
            ++page;
        }
        QMap<QString, int> printed;
        for (auto it = places.begin(); it != places.end(); ++it) printed[it.key()] = int(it.value().size());
        ASSERT_GT(printed.value(kKwota) + printed.value(kLiczba) + printed.value(kTekst), 0);
        const QString pdf = dir_.file(name + QStringLiteral(".pdf"));
        r.ExportPdf(pdf);
        const QString text = PdfText(pdf);
        // A figure on lines of its groups (where its box is too narrow even at the smallest size)
        // reads on those lines, one under another.
        // (A reader may join those lines again where nothing stands beside them.)
        QMap<QString, int> lines, wrapped;
        for (const report::Page& p : r.LaidOutPages())
            for (const report::PageOp& op : p.ops)
                for (const QString& figure : {kKwota, kLiczba, kTekst})
                    if (op.text.contains(u'\n') && Spaced(op.text).replace(u'\n', u' ') == figure) {
                        ++wrapped[figure];
                        for (const QString& line : Spaced(op.text).split(u'\n')) ++lines[line];
                    }
        for (const QString& figure : {kKwota, kLiczba, kTekst}) {
            EXPECT_GE(int(text.count(figure)), printed.value(figure)) << figure.toStdString() << "\n" << text.toStdString();
            EXPECT_LE(int(text.count(figure)), printed.value(figure) + wrapped.value(figure)) << figure.toStdString();
        }
        for (auto it = lines.begin(); it != lines.end(); ++it)
            EXPECT_GE(int(text.count(it.key())), it.value()) << it.key().toStdString() << "\n" << text.toStdString();
    }
}

// The text of a PDF as a reader lays it out, line by line, each line in the runs a reader keeps
// apart (two blanks or more between them), no-break spaces read as blanks.
QList<QStringList> Cells(const QString& pdf) {
    QString text = testsupport::RunTool(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                         QStringLiteral("-")});
    text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    QList<QStringList> cells;
    for (const QString& line : text.split(u'\n'))
        cells << line.trimmed().split(QRegularExpression(QStringLiteral(" {2,}")), Qt::SkipEmptyParts);
    return cells;
}

// A figure made smaller to fit its box keeps clear of its neighbour: the accounting note's count
// beside a total at the typed maximum, and beside the largest totals, reads as two figures, to the
// eye and to a text reader, never as one ("1 9 999 999 999,99").
TEST_F(FiguresTest, AFigureMadeSmallerStaysApartFromItsNeighboursFigure) {
    for (const char* kwota : {"9999999999.99", "99999999999.99", "922337203685477.0"}) {
        SCOPED_TRACE(kwota);
        report::Report r;
        r.Load(QStringLiteral(ZELMOR_TEMPLATES), QStringLiteral("rapUMNOT1"));
        QStringList columns{QStringLiteral("'wg rejestrów' AS Rodzaj"), QStringLiteral("'Rejestr' AS Nazwa"),
                            QStringLiteral("1 AS Ilosc")};
        for (const char* c : {"WartBrutto", "UbSpoPraWart", "PodKoszWart", "PodPodstawa", "PodZaliczka", "UbZdPraWart",
                              "PodZdroWart", "WartNetto", "UbSpoFirWart"})
            columns << QStringLiteral("%1 AS %2").arg(QLatin1String(kwota), QLatin1String(c));
        auto rs = db().OpenRecordset(QStringLiteral("SELECT ") + columns.join(u", "), dao::RecordsetType::ForwardOnly);
        r.SetDataSource(*rs, true);
        const QString pdf = dir_.file(QStringLiteral("nota.pdf"));
        r.ExportPdf(pdf);
        const QString figure = dao::Currency::fromText(QString::fromLatin1(kwota)).format(2, u",", u" ", u"-");
        const QList<QStringList> cells = Cells(pdf);
        const auto row = std::find_if(cells.begin(), cells.end(), [](const QStringList& l) { return l.value(0) == u"Rejestr"; });
        ASSERT_NE(row, cells.end());
        // The row's figures, or the first line of each where they take two.
        ASSERT_GE(row->size(), 11) << row->join(u'|').toStdString();
        EXPECT_EQ(row->at(1), QStringLiteral("1")) << row->join(u'|').toStdString();
        for (int i = 2; i < 11; ++i) EXPECT_TRUE(figure.startsWith(row->at(i))) << row->join(u'|').toStdString();
    }
}

// No figure is drawn smaller than the floor: where its box is too narrow even then, the box
// grows and the figure takes lines of its groups, whole, and what stands below moves down.
TEST_F(FiguresTest, AFigureTooWideAtTheSmallestSizeGrowsItsBoxNeverBelowIt) {
    report::Report& r = load(QStringLiteral("rapProg"));
    auto rs = db().OpenRecordset(QStringLiteral("SELECT -922337203685477.0 AS kwota"), dao::RecordsetType::ForwardOnly);
    r.SetDataSource(*rs);
    r.Layout();
    const QString figure = QStringLiteral("-922 337 203 685 477,00");
    const report::PageOp* kwota = nullptr;
    const report::PageOp* dalej = nullptr;
    for (const report::PageOp& op : r.LaidOutPages().front().ops) {
        if (Spaced(op.text).replace(u'\n', u' ') == figure) kwota = &op;
        if (op.text == u"Dalej") dalej = &op;
    }
    ASSERT_TRUE(kwota && dalej);
    EXPECT_GE(kwota->font.pixelSize(), qRound(report::kFigureFloorPoints * 20));
    const QStringList lines = Spaced(kwota->text).split(u'\n');
    ASSERT_GT(lines.size(), 1);
    const QFontMetricsF metrics(kwota->font);
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), kwota->rect.width()) << line.toStdString();
    EXPECT_GE(kwota->rect.height(), lines.size() * metrics.height());
    EXPECT_GE(dalej->rect.top(), kwota->rect.bottom());
    // Each line reads whole in the PDF.
    const QString pdf = exportPdf(QStringLiteral("floor.pdf"));
    const QString text = PdfText(pdf);
    for (const QString& line : lines) EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
}

// A figure keeps its gap from where its neighbour's text runs, whichever way either is aligned:
// a text begun at its box's left edge beside the figure's right, or ended at its box's right edge
// beside its left, is near whatever its width; a text aligned away from the figure in a wide box
// is far. The figure's box leaves it a little less than the gap, so a near text makes it smaller.
TEST_F(FiguresTest, AFigureKeepsItsGapFromWhereItsNeighboursTextRuns) {
    const QString figure = QStringLiteral("1234567890");
    // The font the figure is laid out in, in a report of `objects`.
    const auto layOut = [&](const QString& objects) {
        const QString name = QStringLiteral("rapObok");
        QFile f(dir_.file(name + QStringLiteral(".xml")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("<report version=\"1\" Title=\"Obok\" Paper=\"A4\">"
                               "<section Name=\"Section3\" Kind=\"Details\" Height=\"400\">%1</section></report>")
                    .arg(objects)
                    .toUtf8());
        f.close();
        report::Report r;
        r.Load(dir_.path(), name);
        auto rs = db().OpenRecordset(QStringLiteral("SELECT '%1' AS liczba").arg(figure), dao::RecordsetType::ForwardOnly);
        r.SetDataSource(*rs);
        r.Layout();
        for (const report::PageOp& op : r.LaidOutPages().front().ops)
            if (op.text == figure) return op.font;
        ADD_FAILURE() << "the figure was not laid out";
        return QFont();
    };
    const auto field = [](int left, int width, const char* align) {
        return QStringLiteral("<field Name=\"fldLiczba\" Column=\"liczba\" Left=\"%1\" Top=\"0\" Width=\"%2\" Height=\"240\" "
                              "Size=\"8\" Alignment=\"%3\"/>")
            .arg(left)
            .arg(width)
            .arg(QLatin1String(align));
    };
    // Its font as the report sets it: laid out alone in a wide box.
    const QFont font = layOut(field(0, 8000, "left"));
    const int size = font.pixelSize();
    // The box: the figure's line and half the gap.
    const int width = int(std::ceil(QFontMetricsF(font).horizontalAdvance(figure) + report::kFigureGapEms * size / 2));
    const struct {
        const char* what;
        const char* figureAlign;
        int figureLeft;
        int textLeft, textWidth;
        const char* textAlign;
        bool smaller;
    } cases[] = {
        {"a text on the right begun at its box's edge", "left", 0, width, 3000, "left", true},
        {"a text on the right aligned right in a wide box", "left", 0, width, 3000, "right", false},
        {"a text on the right centred in a wide box", "left", 0, width, 3000, "center", false},
        {"a text on the right begun far from the box", "left", 0, width + 2 * size, 3000, "left", false},
        {"a text on the left ended at its box's edge", "right", 4000, 1000, 3000, "right", true},
        {"a text on the left aligned left in a wide box", "right", 4000, 1000, 3000, "left", false},
        {"a text on the left centred in a wide box", "right", 4000, 1000, 3000, "center", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = QStringLiteral("<text Name=\"txtObok\" Left=\"%1\" Top=\"0\" Width=\"%2\" Height=\"240\" Size=\"8\" "
                                            "Alignment=\"%3\">ab</text>")
                                 .arg(c.textLeft)
                                 .arg(c.textWidth)
                                 .arg(QLatin1String(c.textAlign));
        const QFont drawn = layOut(field(c.figureLeft, width, c.figureAlign) + text);
        if (c.smaller) EXPECT_LT(drawn.pixelSize(), size);
        else EXPECT_EQ(drawn.pixelSize(), size);
    }
}

}  // namespace

namespace {

// Figures wrapped side by side on one line grow that line by the tallest of them, not by the sum
// of their growths; a figure below them moves down by that and takes its own growth below it, and
// the section's next record starts below it all.
TEST_F(FiguresTest, FiguresWrappedSideBySideGrowTheirLineByTheTallest) {
    report::Report& r = load(QStringLiteral("rapProgWiersz"));
    const QString widest = QStringLiteral("-922337203685477.0");
    auto rs = db().OpenRecordset(QStringLiteral("SELECT %1 AS a, %1 AS b, %1 AS c, %1 AS d UNION ALL "
                                                "SELECT %1, %1, %1, %1").arg(widest),
                                 dao::RecordsetType::ForwardOnly);
    r.SetDataSource(*rs);
    r.Layout();
    ASSERT_EQ(r.PageCount(), 1);
    const QString figure = QStringLiteral("-922 337 203 685 477,00");
    std::vector<const report::PageOp*> kwoty, dalej;  // in the order laid out: a, b, c, d of each record
    for (const report::PageOp& op : r.LaidOutPages().front().ops) {
        if (Spaced(op.text).replace(u'\n', u' ') == figure) kwoty.push_back(&op);
        if (op.text == u"Dalej") dalej.push_back(&op);
    }
    ASSERT_EQ(kwoty.size(), 8u);
    ASSERT_EQ(dalej.size(), 2u);
    const auto growth = [](const report::PageOp* op) { return op->rect.height() - 185; };
    // The narrow middle one takes more lines than its neighbours: the tallest is one of its own.
    EXPECT_GT(growth(kwoty[1]), growth(kwoty[0]));
    EXPECT_GT(growth(kwoty[0]), 0);
    EXPECT_GT(growth(kwoty[2]), 0);
    const double tallest = std::max({growth(kwoty[0]), growth(kwoty[1]), growth(kwoty[2])});
    const double top = kwoty[0]->rect.top();
    EXPECT_NEAR(kwoty[1]->rect.top(), top, 0.5);
    EXPECT_NEAR(kwoty[3]->rect.top() - top, 275 + tallest, 0.5);
    EXPECT_NEAR(dalej[0]->rect.top() - top, 575 + tallest + growth(kwoty[3]), 0.5);
    EXPECT_NEAR(kwoty[4]->rect.top() - top, 800 + tallest + growth(kwoty[3]), 0.5);
    rs->Close();
}

// In a form of fixed boxes a figure never takes a second line nor grows its box over what stands
// below it: FiguresTooWide names the field whose figure would not stay on one line at the smallest
// size, so the program refuses such a form; laid out all the same, the figure keeps its line.
TEST_F(FiguresTest, InAFormOfFixedBoxesAFigureKeepsItsLineAndIsNamedWhereItCannotBeRead) {
    const struct {
        const char* kwota;
        bool miesci;
        const char* figura;
    } przypadki[] = {
        {"1234.5", true, "1 234,50"},
        {"-922337203685477.0", false, "-922 337 203 685 477,00"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kwota);
        report::Report& r = load(QStringLiteral("rapProg"));
        r.FixedBoxes = true;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT %1 AS kwota").arg(QLatin1String(p.kwota)),
                                     dao::RecordsetType::ForwardOnly);
        r.SetDataSource(*rs);
        r.SetCurrentRecord(0);
        EXPECT_EQ(r.FiguresTooWide(), p.miesci ? QStringList() : QStringList{QStringLiteral("numKwota")});
        r.SetCurrentRecord(-1);
        r.Layout();
        const report::PageOp* kwota = nullptr;
        const report::PageOp* dalej = nullptr;
        for (const report::PageOp& op : r.LaidOutPages().front().ops) {
            if (Spaced(op.text) == QString::fromUtf8(p.figura)) kwota = &op;
            if (op.text == u"Dalej") dalej = &op;
        }
        ASSERT_TRUE(kwota && dalej);
        EXPECT_EQ(kwota->rect.height(), 185);
        EXPECT_EQ(dalej->rect.top() - kwota->rect.top(), 275);
        // On the printed page the figure reads whole, on one line.
        const QString text = Spaced(PdfText(exportPdf(QStringLiteral("fixed.pdf"))));
        EXPECT_TRUE(text.contains(QString::fromUtf8(p.figura))) << text.toStdString();
        rs->Close();
    }
}

}  // namespace
