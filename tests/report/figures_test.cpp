// No printout cuts a figure to another: every shipped template, given the widest figures it can
// meet (amounts and counts at the end of the money range in its fields and sums, and in the texts
// the program fills, as the tax forms' boxes), prints each of them whole.
#include "reporttest.h"

#include "platform/report/figure.h"
#include "platform/report/layout.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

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
        for (const QString& figure : {kKwota, kLiczba, kTekst})
            EXPECT_EQ(int(text.count(figure)), printed.value(figure)) << figure.toStdString() << "\n" << text.toStdString();
    }
}

}  // namespace
