// Small helpers shared by the test suites.
#pragma once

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

// The folder every test process runs in (registry file, settings, user data); set by main().
QString sandbox();

}  // namespace testsupport
