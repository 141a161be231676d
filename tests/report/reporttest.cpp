#include "reporttest.h"


namespace reporttest {

QString Fixtures() { return QStringLiteral(ZELMOR_REPORT_FIXTURES); }

QString Simplified(QString text) {
    text.replace(QChar(0x00a0), QLatin1Char(' ')).replace(QChar(0x202f), QLatin1Char(' '));
    return text.simplified();
}

bool FontsEmbedded(const QString& path) {
    // name, type, encoding, emb, sub, uni, object, ID: "emb" is fifth from the end.
    const QStringList lines = testsupport::RunTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 3) return false;
    for (const QString& line : lines.mid(2)) {
        const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() < 6 || cols[cols.size() - 5] != QLatin1String("yes")) return false;
    }
    return true;
}

void ReportTest::SetUp() {
    saved_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

void ReportTest::TearDown() { QLocale::setDefault(saved_); }

dao::Database& ReportTest::db() {
    if (!db_) {
        db_ = dao::DBEngine::CreateDatabase(dir_.file(QStringLiteral("raport.db")));
        db_->Execute(QStringLiteral("CREATE TABLE umrch (Indrum INTEGER, Numer TEXT, Miesiac INTEGER, WartBrutto REAL, indbio INTEGER)"));
        db_->Execute(QStringLiteral("CREATE TABLE umumo (Indrum INTEGER, WartBrutto REAL)"));
        db_->Execute(QStringLiteral("CREATE TABLE tekst (Indrum INTEGER, Tekst TEXT)"));
    }
    return *db_;
}

void ReportTest::bills(int rows) {
    dao::TransactionGuard guard(db());
    for (int i = 1; i <= rows; ++i) {
        db().Execute(QStringLiteral("INSERT INTO umrch VALUES (?, ?, ?, ?, ?)"),
                     {i, QStringLiteral("R/%1").arg(i), (i - 1) / 20 + 1, i * 10.25, 1000 + i});
        db().Execute(QStringLiteral("INSERT INTO umumo VALUES (?, ?)"), {i, i * 3.0});
    }
    guard.Commit();
}

void ReportTest::memos(const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i)
        db().Execute(QStringLiteral("INSERT INTO tekst VALUES (?, ?)"), {i + 1, texts[i]});
}

std::unique_ptr<dao::Recordset> ReportTest::billQuery() {
    return db().OpenRecordset(
        QStringLiteral("SELECT umrch.Numer, umrch.Miesiac, umrch.WartBrutto, umumo.WartBrutto, umrch.indbio, "
                       "'Kowalski Jan ' || umrch.Indrum AS NazwiskoImie FROM umrch, umumo "
                       "WHERE umrch.Indrum = umumo.Indrum ORDER BY umrch.Indrum"),
        dao::RecordsetType::ForwardOnly);
}

report::Report& ReportTest::load(const QString& name) {
    report_.Load(Fixtures(), name);
    return report_;
}

QString ReportTest::exportPdf(const QString& fileName) {
    const QString path = dir_.file(fileName);
    report_.ExportPdf(path);
    return path;
}

}  // namespace reporttest
