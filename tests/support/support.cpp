#include "support/support.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>

namespace testsupport {

TempDir::TempDir() : dir_(QDir(sandbox()).filePath(QStringLiteral("tmp-XXXXXX"))) {}

PrivateRegistry::PrivateRegistry(const TempDir& dir)
    : file_(dir.file(QStringLiteral("registry.db"))), saved_(qgetenv("ZELMOR_REGISTRY")) {
    qputenv("ZELMOR_REGISTRY", file_.toUtf8());
}

PrivateRegistry::~PrivateRegistry() { qputenv("ZELMOR_REGISTRY", saved_); }

QString sandbox() { return qEnvironmentVariable("ZELMOR_TEST_SANDBOX"); }

struct OtherProcess::Impl {
    QProcess process;
};

OtherProcess::OtherProcess(const QString& childTest, const QString& file, const QString& password) : impl_(new Impl) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELMOR_CHILD_FILE"), file);
    env.insert(QStringLiteral("ZELMOR_CHILD_PASSWORD"), password);
    impl_->process.setProcessEnvironment(env);
    impl_->process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + childTest});
    QByteArray out;
    while (impl_->process.waitForReadyRead(30000)) {
        out += impl_->process.readAllStandardOutput();
        if (out.contains("HOLDING")) {
            holding_ = true;
            break;
        }
    }
}

OtherProcess::~OtherProcess() {
    impl_->process.closeWriteChannel();
    if (!impl_->process.waitForFinished(30000)) impl_->process.kill();
    impl_->process.waitForFinished(5000);
    delete impl_;
}

QString ChildFile() { return qEnvironmentVariable("ZELMOR_CHILD_FILE"); }
QString ChildPassword() { return qEnvironmentVariable("ZELMOR_CHILD_PASSWORD"); }

void ChildHolds() {
    std::printf("HOLDING\n");
    std::fflush(stdout);
    // Until the parent closes our input.
    while (std::getchar() != EOF) {}
}

}  // namespace testsupport
