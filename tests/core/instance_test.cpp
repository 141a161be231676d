// Only one copy of the program: a second copy finds the running one, asks, and either ends with
// the running copy brought forward or goes on under a changed title. The second copy is a real
// process.
#include "formsfixture.h"

#include "core/registry.h"
#include "core/shell.h"
#include "core/widgetShell.h"
#include "platform/shell/shell.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

using namespace formstest;

namespace {

const QString kUser = QStringLiteral("ksiegowa");

struct SecondCopy {
    bool ended = false;
    QString title;
    QStringList questions;
};

// Runs the second copy while this process keeps answering on its socket.
SecondCopy runSecondCopy(const QString& title, const QString& answer) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    p.start(QStringLiteral(ZELMOR_INSTANCE_HELPER), {title, kUser, answer});
    loop.exec();
    EXPECT_EQ(p.state(), QProcess::NotRunning);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    SecondCopy r;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("wynik="))) r.ended = line.endsWith(QLatin1Char('1'));
        if (line.startsWith(QLatin1String("tytul="))) r.title = line.mid(6);
        if (line.startsWith(QLatin1String("pytanie="))) r.questions << line.mid(8);
    }
    return r;
}

struct InstanceCase {
    const char* label;
    const char* instancje;
    bool firstRuns;
    const char* answer;
    bool asked;
    bool ended;
    bool titleChanged;
};

class SingleCopyTest : public FormsTest {
protected:
    void TearDown() override {
        shell::InstanceStop();
        core::SetInstanceRaiseHandler({});
        ui::SetAppTitle(title_);
        FormsTest::TearDown();
    }
    const QString title_ = ui::AppTitle();
};

class JednaInstancjaTest : public SingleCopyTest, public ::testing::WithParamInterface<InstanceCase> {};

TEST_P(JednaInstancjaTest, ASecondCopyFindsTheFirstAndAsks) {
    const InstanceCase& c = GetParam();
    // A title of this run only, so parallel test runs never meet.
    const QString title = QStringLiteral("Zelmor%1%2").arg(QCoreApplication::applicationPid()).arg(QString::fromLatin1(c.label));
    core::RegStringSave(core::kFamilyRoot + QLatin1Char('\\') + title, QStringLiteral("Instancje"),
                        QString::fromLatin1(c.instancje));

    auto* mdi = make<MdiStandIn>();
    mdi->show();
    ASSERT_FALSE(mdi->isMaximized());
    if (c.firstRuns) {
        // This process is the first copy: it passes its own check and can then be found.
        ui::SetAppTitle(title);
        responder_->setEnv(QStringLiteral("USER"), kUser);
        core::SetInstanceRaiseHandler(core::MdiBringForward);
        ASSERT_FALSE(core::JednaInstancja());
        EXPECT_EQ(ui::AppTitle(), title);
        EXPECT_TRUE(responder_->messages().isEmpty());
        EXPECT_TRUE(shell::InstanceExists(shell::InstanceName(title, kUser)));
    }

    const SecondCopy second = runSecondCopy(title, QString::fromLatin1(c.answer));

    EXPECT_EQ(second.ended, c.ended);
    EXPECT_EQ(second.title, c.titleChanged ? title + QStringLiteral("(1)") : title);
    if (c.asked) {
        ASSERT_EQ(second.questions.size(), 1);
        // Caption, text, question icon, Yes and No with No preselected.
        EXPECT_EQ(second.questions.first(),
                  QStringLiteral("Program ") + title + QStringLiteral("|Aplikacja o nazwie ") + title +
                      QStringLiteral(" została już uruchomiona. Uruchomić drugą kopię aplikacji?|4|4|2"));
    } else {
        EXPECT_TRUE(second.questions.isEmpty());
    }
    EXPECT_EQ(mdi->isMaximized(), c.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JednaInstancjaTest,
    ::testing::Values(InstanceCase{"any_number_of_copies", "1", true, "-", false, false, false},
                      InstanceCase{"no_copy_runs", "0", false, "-", false, false, false},
                      InstanceCase{"no_brings_the_first_forward", "0", true, "nie", true, true, true},
                      InstanceCase{"yes_starts_a_second_copy", "0", true, "tak", true, false, true}),
    [](const ::testing::TestParamInfo<InstanceCase>& i) { return std::string(i.param.label); });

// A copy that may run beside others (any number of copies) must not take the running copy's
// title from it: a third copy still finds the first, asks, and brings it forward.
TEST_F(SingleCopyTest, AThirdCopyIsAskedWhileTheFirstRuns) {
    const QString title = QStringLiteral("Zelmor%1trzecia").arg(QCoreApplication::applicationPid());
    const QString key = core::kFamilyRoot + QLatin1Char('\\') + title;
    core::RegStringSave(key, QStringLiteral("Instancje"), QStringLiteral("0"));
    auto* mdi = make<MdiStandIn>();
    mdi->show();
    ui::SetAppTitle(title);
    responder_->setEnv(QStringLiteral("USER"), kUser);
    core::SetInstanceRaiseHandler(core::MdiBringForward);
    ASSERT_FALSE(core::JednaInstancja());

    core::RegStringSave(key, QStringLiteral("Instancje"), QStringLiteral("1"));
    const SecondCopy second = runSecondCopy(title, QStringLiteral("-"));
    EXPECT_FALSE(second.ended);
    EXPECT_TRUE(second.questions.isEmpty());
    EXPECT_TRUE(shell::InstanceExists(shell::InstanceName(title, kUser)));

    core::RegStringSave(key, QStringLiteral("Instancje"), QStringLiteral("0"));
    const SecondCopy third = runSecondCopy(title, QStringLiteral("nie"));
    EXPECT_EQ(third.questions.size(), 1);
    EXPECT_TRUE(third.ended);
    EXPECT_TRUE(mdi->isMaximized());
}

}  // namespace
