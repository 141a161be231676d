/*
 * Implements the shared test helpers: a temporary folder inside the sandbox that main() prepares,
 * an environment override for the settings store that is undone on destruction, a second copy of
 * the test executable driven through its standard streams, and wrappers that run the poppler,
 * MuPDF, Ghostscript and qpdf command-line tools on a PDF and parse what they print. OtherProcess
 * and ChildHolds work as a pair. The child prints a token and then blocks on its input, and the
 * parent's destructor closes that input to let it go. Each external run is bounded by a timeout,
 * and RunTool turns a failed run into empty text rather than an error.
 */
#include "support/support.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace testsupport {

// QTemporaryDir replaces the six X's with a unique suffix, so tests running at the same time get
// distinct folders under the sandbox root.
TempDir::TempDir() : dir_(QDir(sandbox()).filePath(QStringLiteral("tmp-XXXXXX"))) {}

// The previous value is read before it is overwritten so that the destructor can put it back; the
// store file lives inside `dir`, which has to outlive this object for the file to stay in place.
PrivateRegistry::PrivateRegistry(const TempDir& dir)
    : file_(dir.file(QStringLiteral("registry.db"))), saved_(qgetenv("ZELMOR_REGISTRY")) {
    qputenv("ZELMOR_REGISTRY", file_.toUtf8());
}

PrivateRegistry::~PrivateRegistry() { qputenv("ZELMOR_REGISTRY", saved_); }

QString sandbox() { return qEnvironmentVariable("ZELMOR_TEST_SANDBOX"); }

struct OtherProcess::Impl {
    QProcess process;
};

// Blocks until the child prints HOLDING, exits, or stays silent for 30 seconds between reads; only
// the first case sets holding_, so callers check holding() before relying on the file being taken.
OtherProcess::OtherProcess(const QString& childTest, const QString& file, const QString& password) : impl_(new Impl) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELMOR_CHILD_FILE"), file);
    env.insert(QStringLiteral("ZELMOR_CHILD_PASSWORD"), password);
    impl_->process.setProcessEnvironment(env);
    // Runs this same executable restricted to one test by a gtest filter; the child learns the
    // file and password from the copied environment.
    impl_->process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + childTest});
    QByteArray out;
    while (impl_->process.waitForReadyRead(30000)) {
        // Output is accumulated, so a token split across two reads is still found.
        out += impl_->process.readAllStandardOutput();
        if (out.contains("HOLDING")) {
            holding_ = true;
            break;
        }
    }
}

// Closing the child's standard input ends ChildHolds' read loop with EOF; the child then gets 30
// seconds to finish its test, after which it is killed and given 5 more to be reaped.
OtherProcess::~OtherProcess() {
    impl_->process.closeWriteChannel();
    if (!impl_->process.waitForFinished(30000)) impl_->process.kill();
    impl_->process.waitForFinished(5000);
    delete impl_;
}

// Both are empty in an ordinary run, because only OtherProcess puts these variables into the
// environment it hands the child.
QString ChildFile() { return qEnvironmentVariable("ZELMOR_CHILD_FILE"); }
QString ChildPassword() { return qEnvironmentVariable("ZELMOR_CHILD_PASSWORD"); }

void ChildHolds() {
    // Standard output is a pipe here and so is block-buffered; without the flush the parent would
    // not see the token until the child exits.
    std::printf("HOLDING\n");
    std::fflush(stdout);
    // Until the parent closes our input.
    while (std::getchar() != EOF) {}
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    // A timeout and a non-zero exit code both give the empty string; standard error is never read.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfText(const QString& path, int first, int last) {
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Zero or negative bounds leave the option out, so pdftotext's own full range applies; the
    // final "-" sends the text to standard output.
    if (first > 0) args << QStringLiteral("-f") << QString::number(first);
    if (last > 0) args << QStringLiteral("-l") << QString::number(last);
    args << path << QStringLiteral("-");
    QString text = RunTool(QStringLiteral("pdftotext"), args);
    // No-break and narrow no-break spaces become plain blanks, and then simplified() folds every
    // whitespace run, newlines included, into one space, so a price with a no-break thousands
    // separator compares equal to one typed with a blank.
    text.replace(QChar(0x00a0), QLatin1Char(' ')).replace(QChar(0x202f), QLatin1Char(' '));
    return text.simplified();
}

int PdfPageCount(const QString& path) {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    // The number follows the six characters of the label, so "Pages:          3" gives 3; text
    // that does not parse gives 0, and empty output from a failed run finds no line and gives -1.
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

QList<PdfWord> PdfWords(const QString& path, int page) {
    // With -bbox pdftotext writes an XHTML page in which each word is an element carrying its box
    // as attributes.
    const QString html = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                  QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    // Captures 1 to 4 are xMin, yMin, xMax and yMax in that order, and capture 5 is the escaped
    // text.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // &amp; is undone last, so a literal "&amp;lt;" in the XHTML comes out as "&lt;" and not
        // as "<".
        QString text = m.captured(5);
        // pdftotext escapes these five in its XHTML.
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&#39;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

QStringList PdfComplaints(const QString& path) {
    // Raster pages from pdftoppm and mutool land in this folder only to be discarded with it.
    const QTemporaryDir out;
    const QString pages = out.filePath(QStringLiteral("p"));
    struct Tool {
        QString program;
        QStringList arguments;
        bool outputIsComplaint;  // Ghostscript tells its faults on standard output
    };
    // The tools run in this order, so qpdf's complaints come first and Ghostscript's last.
    const Tool tools[] = {
        {QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, false},
        {QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-gray"), path, pages}, false},
        {QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("20"),
                                    QStringLiteral("-o"), pages + QStringLiteral("%d.pgm"), path}, true},
        {QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                                QStringLiteral("-sDEVICE=nullpage"), path}, true},
    };
    QStringList complaints;
    for (const Tool& t : tools) {
        QProcess p;
        p.start(t.program, t.arguments);
        // A program that is not installed fails to start; it is reported, and the next tool still
        // runs.
        if (!p.waitForStarted(10000)) {
            complaints << t.program + QStringLiteral(": cannot be run");
            continue;
        }
        // After two minutes the tool is killed and reported, and its partial output is not read.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            complaints << t.program + QStringLiteral(": did not finish");
            continue;
        }
        QString said = QString::fromUtf8(p.readAllStandardError());
        if (t.outputIsComplaint) said += QString::fromUtf8(p.readAllStandardOutput());
        // Empty lines are dropped, and each remaining line is prefixed with the tool's name, as in
        // "gs: " followed by the message.
        for (const QString& line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            // MuPDF built without colour management says so on every run, of no file.
            if (line != QLatin1String("warning: ICC support is not available")) complaints << t.program + QStringLiteral(": ") + line;
        // A crash or a non-zero exit is reported even when the tool printed nothing, for example
        // "pdftoppm: exit code 1".
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            complaints << t.program + QStringLiteral(": exit code %1").arg(p.exitCode());
    }
    return complaints;
}

}  // namespace testsupport
