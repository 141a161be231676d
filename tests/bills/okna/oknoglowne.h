// The main window shown with the program assembled, for tests that run headless and once more
// under a real window manager on a virtual screen (ZELMOR_TEST_WINDOW_MANAGER set).
#pragma once

#include "billflow.h"

#include "core/forms.h"
#include "mainwindow/mdiMenu.h"

#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QThread>
#include <QWindow>

namespace billtest {

inline const char* const kPodMenedzerem = "ZELMOR_TEST_WINDOW_MANAGER";

class OknoGlowneTest : public BillFlowTest {
protected:
    void SetUp() override {
        BillFlowTest::SetUp();
        session::UstawOkres({.OkresMiesiac = 3, .OkresRok = 2019});
        main_ = std::make_unique<mdiMenu>();
        main_->resize(1366, 768);
        main_->show();
        czekaj([this] { return main_->windowHandle() && main_->windowHandle()->isExposed(); });
    }
    void TearDown() override {
        for (QMdiSubWindow* sub : main_->mdiArea->subWindowList()) delete sub;
        main_.reset();
        BillFlowTest::TearDown();
    }
    // Under a window manager its answers come a while later: events run until the condition holds
    // or a second has passed; headless, pending events run once.
    static void czekaj(const std::function<bool()>& warunek = [] { return false; }) {
        QCoreApplication::processEvents();
        if (!qEnvironmentVariableIsSet(kPodMenedzerem)) return;
        for (QDeadlineTimer koniec(1000); !koniec.hasExpired() && !warunek();) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    }
    // Umowy, then the contract list's "Nowy": the contract form, shown; nullptr when it did not come.
    QWidget* nowaUmowa() {
        mainwindow::Run(QStringLiteral("mnuKarUmo"));
        auto* umowy = qobject_cast<QWidget*>(main_->activeChild());
        if (!umowy) return nullptr;
        umowy->findChild<QPushButton*>(QStringLiteral("cmdNowy"))->click();
        QWidget* f = nullptr;
        if (!core::FormFind(QStringLiteral("dokUMUMO"), f)) return nullptr;
        czekaj([&] { return f->windowHandle() && f->windowHandle()->isExposed(); });
        return f;
    }
    void glowneNaEkranie() {
        czekaj();
        EXPECT_TRUE(main_->isVisible());
        EXPECT_FALSE(main_->isMinimized());
        EXPECT_TRUE(main_->windowHandle() && main_->windowHandle()->isExposed());
    }
    std::unique_ptr<mdiMenu> main_;
};

}  // namespace billtest
