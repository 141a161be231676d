#include "support/support.h"

#include <QDir>

namespace testsupport {

TempDir::TempDir() : dir_(QDir(sandbox()).filePath(QStringLiteral("tmp-XXXXXX"))) {}

QString sandbox() { return qEnvironmentVariable("ZELMOR_TEST_SANDBOX"); }

}  // namespace testsupport
