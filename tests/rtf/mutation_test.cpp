// Seeded random damage over the template corpus: cuts, byte flips, deep nesting, huge numbers,
// stray words. Every damaged input reads without a crash or a hang, whatever was read writes
// back as RTF that reads whole. A few seconds by default; ZELMOR_RTF_MUTATION_SECONDS runs it
// for as long as asked, ZELMOR_RTF_MUTATION_SEED starts it elsewhere.
#include "rtf/corpus.h"
#include "platform/rtf/rtf.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTextDocument>

#include <random>

namespace {

// Seeded mutations: the same seed gives the same sequence of damaged inputs, so a failure
// reproduces from the seed and the input count.
class Mutator {
public:
    explicit Mutator(quint32 seed) : rng_(seed) {}

    QByteArray mutate(QByteArray data) {
        // One to five steps, stopping early once a cut or removal empties the data.
        const int steps = 1 + pick(4);
        for (int s = 0; s < steps && !data.isEmpty(); ++s) {
            const qsizetype at = pick(int(data.size()));
            // pick(9) gives 0 to 8; 8 falls to default, inserting a bare control word.
            switch (pick(9)) {
            case 0: data.truncate(at); break;
            case 1:
                for (int k = 0, n = 1 + pick(16); k < n && !data.isEmpty(); ++k) data[pick(int(data.size()))] = char(pick(256));
                break;
            case 2: data.insert(at, QByteArray(1 + pick(5000), '{')); break;
            case 3: data.insert(at, QByteArray(1 + pick(5000), '}')); break;
            // A random 32-bit value times 99991 stays below 4.3e14, well inside qint64, with a
            // random sign.
            case 4: data.insert(at, kWords[pick(kWordCount)] + QByteArray::number(qint64(rng_()) * (pick(2) ? 1 : -1) * 99991)); break;
            // One to forty nines after the word, more digits than any integer type holds.
            case 5: data.insert(at, kWords[pick(kWordCount)] + QByteArray(1 + pick(40), '9') + ' '); break;
            case 6: data.remove(at, pick(400)); break;
            // Repeats up to 2000 bytes taken from elsewhere in the data; mid stops at the end.
            case 7: data.insert(at, data.mid(pick(int(data.size())), pick(2000))); break;
            default: data.insert(at, kWords[pick(kWordCount)]); break;
            }
        }
        return data;
    }

private:
    // Returns 0 to n - 1, and 0 for n <= 0, so an empty range never divides by zero.
    int pick(int n) { return n <= 0 ? 0 : int(rng_() % quint32(n)); }

    static constexpr int kWordCount = 24;
    static inline const QByteArray kWords[kWordCount] = {
        "\\bin", "\\u", "\\uc", "\\fs", "\\cellx", "\\cell", "\\row", "\\trowd", "\\intbl", "\\pard",
        "\\ls", "\\ilvl", "\\pict\\pngblip ", "{\\*\\pn\\pnlvlblt}", "\\f", "\\cf", "\\li", "\\fi", "\\tx",
        "\\'", "\\*", "{\\fonttbl{\\f1 X;}", "\\page", "\\clvmgf"};
    std::mt19937 rng_;
};

TEST(RtfMutation, DamagedTemplatesNeverCrashOrHang) {
    const QStringList names = testrtf::CorpusNames();
    ASSERT_FALSE(names.isEmpty());
    QList<QByteArray> corpus;
    for (const QString& n : names) corpus << testrtf::LoadCorpus(n);

    bool seedSet = false;
    // seedSet tells an explicit seed of 0 apart from an absent variable.
    const quint32 seed = quint32(qEnvironmentVariableIntValue("ZELMOR_RTF_MUTATION_SEED", &seedSet));
    const int seconds = qEnvironmentVariableIntValue("ZELMOR_RTF_MUTATION_SECONDS");
    // 3000 ms unless a positive number of seconds is given.
    const qint64 budgetMs = seconds > 0 ? qint64(seconds) * 1000 : 3000;
    Mutator mutator(seedSet ? seed : 20240115u);

    QElapsedTimer total;
    total.start();
    qint64 slowest = 0;
    int inputs = 0;
    while (total.elapsed() < budgetMs) {
        // Templates are taken in turn, each mutated from its pristine copy, so damage never
        // accumulates.
        const QByteArray input = mutator.mutate(corpus[inputs % corpus.size()]);
        ++inputs;
        QTextDocument doc;
        QElapsedTimer one;
        one.start();
        const rtf::ReadResult r = rtf::Read(input, &doc);
        const QByteArray written = rtf::Write(doc);
        slowest = std::max(slowest, one.elapsed());
        // Generous against a loaded machine; the point is that no input takes unbounded time.
        ASSERT_LT(one.elapsed(), 1000) << "input " << inputs << ": " << input.left(200).toStdString();
        // An error message appears exactly when reading fails.
        ASSERT_EQ(r.ok, r.error.isEmpty());
        QTextDocument back;
        const rtf::ReadResult again = rtf::Read(written, &back);
        ASSERT_TRUE(again.ok) << "input " << inputs << ": " << qPrintable(again.error);
        // Writing and then reading again must keep the plain text.
        ASSERT_EQ(back.toPlainText(), doc.toPlainText()) << "input " << inputs;
    }
    // Recorded as test properties in gtest's XML output.
    RecordProperty("inputs", inputs);
    RecordProperty("slowest_ms", int(slowest));
    EXPECT_GT(inputs, 10);
}

}  // namespace
