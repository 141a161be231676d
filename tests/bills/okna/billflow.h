// The bill windows against a database: the program assembled, a user who may edit, and the
// worked example's contract of 3000 with a bill of 1000, in March 2019.
#pragma once

#include "bills/billdb.h"

#include "app/assembly.h"
#include "bills/billboxes.h"
#include "bills/billcalculation.h"
#include "bills/dokUMRCH.h"
#include "core/printrequest.h"
#include "core/widgetForms.h"
#include "lists/widgetGrid.h"
#include "mainwindow/commands.h"
#include "platform/controls/qornumber.h"
#include "session/session.h"
#include "support/login.h"

#include <QApplication>
#include <QPointer>

namespace billtest {

class BillFlowTest : public BillDbTest {
protected:
    void SetUp() override {
        BillDbTest::SetUp();
        core::FormRegistryInstall();
        mainwindow::ResetCommands();
        app::Assemble();
        core::SetReportPrintHandler(nullptr);  // print requests are kept, not shown
        testsupport::Zaloguj(QStringLiteral("AD"), QStringLiteral("E+W"));  // the assembly's rights source has no entry
        // The worked example: its rates, a contract of 3000 with 1000 billed, in March 2019.
        user_->setNow(QDateTime(QDate(2019, 3, 20), QTime(9, 0)));
        db().Execute(QStringLiteral("UPDATE swumo SET PodStawProc = 18, PodZdroProc = 7.75 WHERE symbol = 'UZ'"));
        db().Execute(QStringLiteral("INSERT INTO dboko (miesiac, rok, nazwa) VALUES (3, 2019, 'Marzec')"));
        session::UstawParametryUmow({dao::Currency::fromInteger(200), false, true});
        Kontrakt k;
        k.numer = QStringLiteral("1/03/2019");
        k.data = QDate(2019, 3, 1);
        k.indfpl = formaPlatnosci(QStringLiteral("Przelew"));
        k.dni = 14;
        Umowa(k);
        Rachunek(QStringLiteral("1/03/2019"), k.numer, QStringLiteral("1000"), QDate(2019, 3, 2));
    }
    void TearDown() override {
        QList<QPointer<QWidget>> okna;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (QByteArray(w->metaObject()->className()).startsWith("dok") || w->objectName().startsWith(QLatin1String("kar")))
                okna.append(w);
        for (const QPointer<QWidget>& w : okna)
            if (w) delete w.data();
        QCoreApplication::processEvents();
        mainwindow::ResetCommands();
        BillDbTest::TearDown();
    }
    static QString tekst(dokUMRCH* f, bills::Box box) {
        return f->findChild<controls::QorNumber*>(bills::BoxName(box))->Text();
    }
    qint32 indbio() { return qint32(zleceniobiorca()); }
    // The text of the sum row under list column `kolumna`.
    static QString Suma(QWidget* lista, int kolumna) {
        return lista->findChild<lists::DataGrid*>(QStringLiteral("gridSuma"))->model()->index(0, kolumna + 1).data().toString();
    }
};

}  // namespace billtest
