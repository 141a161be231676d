#include "support/support.h"

#include <QDir>

namespace testsupport {

TempDir::TempDir() : dir_(QDir(sandbox()).filePath(QStringLiteral("tmp-XXXXXX"))) {}

PrivateRegistry::PrivateRegistry(const TempDir& dir)
    : file_(dir.file(QStringLiteral("registry.db"))), saved_(qgetenv("ZELMOR_REGISTRY")) {
    qputenv("ZELMOR_REGISTRY", file_.toUtf8());
}

PrivateRegistry::~PrivateRegistry() { qputenv("ZELMOR_REGISTRY", saved_); }

QString sandbox() { return qEnvironmentVariable("ZELMOR_TEST_SANDBOX"); }

}  // namespace testsupport
