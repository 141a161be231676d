// A suite without windows (no Widgets linked) writes a PDF page through a logic library.
#include "page/pagewriter.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

TEST(GuiOnlyPage, LogicLibraryLaysOutAndWritesAPdfPage) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("strona.pdf"));
    ASSERT_TRUE(wallprobe::WritePage(path, 12));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/Type /Page"));
    EXPECT_GT(pdf.size(), 1000);
}

}  // namespace
