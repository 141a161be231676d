// Contract templates as RTF: reading and writing a 20-page template (goal: each under 20 ms), and
// filling its placeholders. The template is made here: numbered paragraphs of Polish contract text
// with bold placeholders, a bulleted list in every section, and a signature table at the end.
#include "platform/rtf/rtf.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

const QStringList kFields = {
    "@UmowaNumer", "@UmowaData", "@PDawcaNazwa", "@PDawcaAdres", "@PracownikImie", "@PracownikNazwisko",
    "@PracownikAdres", "@UmowaPrzedmiot", "@UmowaKwota", "@UmowaSlownieKwota", "@UmowaOkresOd", "@UmowaOkresDo"};

// About 3 000 characters a page.
QString Template(int pages) {
    QTextDocument doc;
    // The list made in each section has indent 1, so Qt offsets its items by this one indent
    // width.
    doc.setIndentWidth(rtf::kListIndent);
    QTextCursor c(&doc);
    QTextCharFormat normal, bold, title;
    normal.setFontFamilies({QStringLiteral("Times New Roman")});
    normal.setFontPointSize(11);
    bold = normal;
    bold.setFontWeight(QFont::Bold);
    title = bold;
    title.setFontPointSize(16);
    QTextBlockFormat centre, justify;
    centre.setAlignment(Qt::AlignHCenter);
    justify.setAlignment(Qt::AlignJustify);
    justify.setBottomMargin(6);
    c.setBlockFormat(centre);
    c.insertText(QStringLiteral("UMOWA O DZIEŁO nr "), title);
    c.insertText(QStringLiteral("@UmowaNumer"), title);
    // Three sections per page: the 20-page contract has 60 sections, each a centred "§ N" heading,
    // three justified paragraphs and a two-item bulleted list.
    for (int section = 1; section <= pages * 3; ++section) {
        c.insertBlock(centre);
        c.insertText(QStringLiteral("§ %1").arg(section), bold);
        for (int p = 0; p < 3; ++p) {
            c.insertBlock(justify);
            c.insertText(QStringLiteral("Zamawiający, "), normal);
            // The placeholder is chosen by (section + p) modulo 12, so consecutive paragraphs
            // cycle through the fields: section 1, p 0 gives index 1, "@UmowaData"; section 11, p
            // 1 gives 12 % 12 = 0, "@UmowaNumer".
            c.insertText(kFields[(section + p) % kFields.size()], bold);
            c.insertText(QStringLiteral(", zleca Wykonawcy wykonanie dzieła określonego w umowie zawartej dnia "), normal);
            c.insertText(QStringLiteral("@UmowaData"), bold);
            c.insertText(QStringLiteral(" za wynagrodzeniem w wysokości "), normal);
            c.insertText(QStringLiteral("@UmowaKwota zł"), bold);
            c.insertText(QStringLiteral(". Wykonawca oświadcza, że posiada kwalifikacje potrzebne do należytego "
                                        "wykonania dzieła i zobowiązuje się wykonać je z najwyższą starannością."),
                         normal);
        }
        // A block with a default format drops the justified alignment and bottom margin before
        // createList turns that block into the first list item.
        c.insertBlock(QTextBlockFormat());
        QTextListFormat list;
        list.setStyle(QTextListFormat::ListDisc);
        list.setIndent(1);
        c.createList(list);
        c.insertText(QStringLiteral("termin wykonania: od @UmowaOkresOd do @UmowaOkresDo;"), normal);
        // With no argument the new block keeps the current format and its list, so this text
        // becomes the second bullet.
        c.insertBlock();
        c.insertText(QStringLiteral("miejsce wykonania: siedziba Zamawiającego, @PDawcaAdres."), normal);
        // A fresh default block format has no list, so this empty paragraph ends the list before
        // the next heading, or holds the signature table after the last section.
        c.insertBlock(QTextBlockFormat());
    }
    // The 2 x 2 table: dotted signature lines in the top row, the two party names below them.
    QTextTable* t = c.insertTable(2, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("........................"), normal);
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("........................"), normal);
    t->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("Zamawiający"), normal);
    t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("Wykonawca"), normal);
    return rtf::WriteText(doc);
}

const QString& Contract() {
    // Built on the first call and kept for the process, so all three benchmarks use the same text
    // and none of them times its making.
    static const QString text = Template(20);
    return text;
}

void BM_ReadContract20Pages(benchmark::State& state) {
    const QString& text = Contract();
    for (auto _ : state) {
        QTextDocument doc;
        // A new document each iteration, so every read starts from an empty document.
        benchmark::DoNotOptimize(rtf::Read(text, &doc).ok);
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ReadContract20Pages)->Unit(benchmark::kMillisecond);

void BM_WriteContract20Pages(benchmark::State& state) {
    QTextDocument doc;
    // Read once before the loop, so only writing is timed.
    rtf::Read(Contract(), &doc);
    state.counters["characters"] = double(doc.characterCount());
    for (auto _ : state) benchmark::DoNotOptimize(rtf::Write(doc));
}
BENCHMARK(BM_WriteContract20Pages)->Unit(benchmark::kMillisecond);

// Every placeholder replaced in one pass, as a contract is filled.
void BM_FillContract20Pages(benchmark::State& state) {
    const QString contract = Contract();
    for (auto _ : state) {
        rtf::Placeholders values;
        // The values are rebuilt inside the loop, so setting them is timed with the fill; mid(1)
        // drops the '@', giving "Wartość {pola} UmowaNumer" for "@UmowaNumer".
        for (const QString& f : kFields) values.set(f, QStringLiteral("Wartość {pola} ") + f.mid(1));
        benchmark::DoNotOptimize(rtf::Fill(contract, values));
    }
}
BENCHMARK(BM_FillContract20Pages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Keeps a platform already set in the environment; otherwise it uses offscreen, so the run
    // needs no display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
