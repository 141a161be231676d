// Small helpers shared by the test suites.
#pragma once

#include <QByteArray>
#include <QString>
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

}  // namespace testsupport
