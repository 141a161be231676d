// Small helpers shared by the test suites.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// A private temporary folder for one test; removed with the object.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Points the settings store at a file of its own in `dir` for the life of the object, so tests
// neither see nor disturb each other's keys; the previous store comes back afterwards.
class PrivateRegistry {
public:
    explicit PrivateRegistry(const TempDir& dir);
    ~PrivateRegistry();
    PrivateRegistry(const PrivateRegistry&) = delete;
    PrivateRegistry& operator=(const PrivateRegistry&) = delete;
    QString file() const { return file_; }

private:
    QString file_;
    QByteArray saved_;
};

// The folder every test process runs in (registry file, settings, user data); set by main().
QString sandbox();

// A second process of the same test executable, standing for another copy of the program: it runs
// the test `childTest` with `file` in ZELMOR_CHILD_FILE (and `password` in ZELMOR_CHILD_PASSWORD).
// That test opens the file and calls ChildHolds(), which reports it and waits until this object
// is destroyed. holding() is true once the child reports that it holds the file.
class OtherProcess {
public:
    OtherProcess(const QString& childTest, const QString& file, const QString& password = QString());
    ~OtherProcess();
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    bool holding() const { return holding_; }

private:
    struct Impl;
    Impl* impl_;
    bool holding_ = false;
};
// In the child: the file to open, or empty when the test is not run as the child (skip it).
QString ChildFile();
QString ChildPassword();
// In the child, once the file is open: tells the parent and waits until it lets go.
void ChildHolds();

// A command-line tool's standard output; the empty text when it cannot run or fails.
QString RunTool(const QString& program, const QStringList& arguments);
// pdftotext's text (layout kept) of pages `first` to `last` (0: all), spaces of every kind as one
// blank; pdfinfo's page count (-1 when unreadable).
QString PdfText(const QString& path, int first = 0, int last = 0);
int PdfPageCount(const QString& path);

// The words of page `page` of a PDF with their boxes (points, from the page's top left), in the
// order pdftotext gives them.
struct PdfWord {
    QString text;
    QRectF box;
};
QList<PdfWord> PdfWords(const QString& path, int page);

// What poppler (pdftoppm), MuPDF (mutool draw), Ghostscript and qpdf --check say while reading
// and drawing every page of a PDF, each line led by the tool's name: the empty list when none
// warns or fails. A tool that cannot be run says so.
QStringList PdfComplaints(const QString& path);

}  // namespace testsupport
