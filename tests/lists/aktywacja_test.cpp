// A list window learns when it becomes, or stops being, the active window inside the main window.
#include "lists/aktywacja.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

void czekaj(const std::function<bool()>& gotowe) {
    QElapsedTimer t;
    t.start();
    while (!gotowe() && t.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A list stays the active one while the focus is in another program, and gives way when another
// list of the main window becomes active.
TEST(SledzenieAktywacji, AListStaysActiveWhileAnotherProgramHasTheFocus) {
    QMainWindow okno;
    auto* obszar = new QMdiArea;
    okno.setCentralWidget(obszar);
    okno.show();
    QApplication::setActiveWindow(&okno);
    czekaj([&] { return okno.isActiveWindow(); });
    QStringList zmiany;
    auto* lista = new QWidget;
    new lists::SledzenieAktywacji(lista, [&zmiany](bool on) { zmiany << (on ? QStringLiteral("on") : QStringLiteral("off")); });
    QMdiSubWindow* pierwsza = obszar->addSubWindow(lista);
    pierwsza->show();
    obszar->setActiveSubWindow(pierwsza);
    czekaj([&] { return zmiany.contains(QStringLiteral("on")); });
    ASSERT_EQ(zmiany.value(zmiany.size() - 1), QStringLiteral("on")) << zmiany.join(u',').toStdString()
                                                                   << okno.isActiveWindow();

    // The focus goes to another program and comes back.
    zmiany.clear();
    QApplication::setActiveWindow(nullptr);
    QEvent odchodzi(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &odchodzi);
    QCoreApplication::processEvents();
    EXPECT_FALSE(zmiany.contains(QStringLiteral("off")));
    QApplication::setActiveWindow(&okno);
    QEvent wraca(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(qApp, &wraca);
    QCoreApplication::processEvents();
    EXPECT_FALSE(zmiany.contains(QStringLiteral("off")));

    QMdiSubWindow* druga = obszar->addSubWindow(new QWidget);
    druga->show();
    obszar->setActiveSubWindow(druga);
    czekaj([&] { return zmiany.contains(QStringLiteral("off")); });
    EXPECT_EQ(zmiany.value(zmiany.size() - 1), QStringLiteral("off"));
}

}  // namespace
