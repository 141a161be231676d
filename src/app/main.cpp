// The program's entry. Until the start-up sequence with the database check and the login arrives,
// it shows the splash window and the main window, lists the registered databases whose files
// exist, and opens the one used last (else the first) without a password or a login.
#include "core/database.h"
#include "core/dlgError.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "core/widgetShell.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmSplash.h"
#include "mainwindow/hooks.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/menustate.h"
#include "mainwindow/selectors.h"
#include "platform/controls/qorcombo.h"
#include "platform/ui/qtresponder.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QFileInfo>

namespace {

struct Baza {
    QString path;
    QString name;
};

QList<Baza> registered() {
    const QString bazy = core::kFamilyRoot + QStringLiteral("\\") + core::kKeyBazyDanych;
    QStringList names;
    QList<Baza> out;
    if (!core::RegKeyEnum(bazy, names)) return out;
    for (const QString& name : names) {
        const QString path = core::RegStringRead(bazy + QLatin1Char('\\') + name, QStringLiteral("Folder"), QString());
        if (QFileInfo(path).isFile()) out.append({path, name});
    }
    return out;
}

// The register and month selectors on the open database.
void selectorsOn(mdiMenu& w) {
    w.bindSelectors(core::state().BazaDanych);
    for (controls::QorCombo* c : {w.cmbUmRejestr, w.cmbOkres}) {
        try {
            c->setBlockClick(true);
            c->Refresh();
        } catch (const std::exception& e) {
            core::ErrorShow(QStringLiteral("Main"), e);
        }
        c->setBlockClick(false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelmor"));
    ui::SetAppTitle(QStringLiteral("Zelmor"));
    ui::install(std::make_shared<ui::QtResponder>());
    core::InstallErrorDialog();
    core::FormRegistryInstall();

    core::MousePointerWait();
    frmSplash::Show();
    core::RegPakietKeyCreate();
    core::RegPakietKeyOpen();
    core::KolorTlaOdczyt();
    core::SetInstanceRaiseHandler(core::MdiBringForward);
    if (core::JednaInstancja()) {
        frmSplash::Unload();
        return 0;
    }
    core::HelpFileSet();

    const QList<Baza> bazy = registered();
    mainwindow::hooks().BazaWpisOdczyt = [n = bazy.size()](int index) -> std::optional<mainwindow::BazaWpis> {
        if (index < 0 || index >= n) return std::nullopt;
        return mainwindow::BazaWpis{};
    };

    auto* w = new mdiMenu;
    w->setAttribute(Qt::WA_DeleteOnClose);
    core::MousePointerWait();

    w->cmbBaza->setBlockClick(true);
    for (const Baza& b : bazy) w->cmbBaza->AddEntry(b.path, b.name);
    if (!bazy.isEmpty()) {
        w->cmbBaza->setText(core::RegParProgRead(QStringLiteral("Baza"), QString()));
        if (w->cmbBaza->ListIndex() < 0) w->cmbBaza->setListIndex(0);
    }
    w->cmbBaza->setBlockClick(false);

    if (bazy.isEmpty()) {
        mainwindow::MenuBazaEnable(false);
        mainwindow::DrukujEnable(false);
    } else if (core::BaseConnect(w->cmbBaza->Value().toString(), QString())) {
        selectorsOn(*w);
        mainwindow::hooks().UstawOkresRejestr();
        mainwindow::hooks().BaseSetUser(core::state().BazaDanych, QString());
        mainwindow::DrukujEnable(false);
        mainwindow::StartOkno();
        if (const std::optional<qint16> minutes = core::AutoRefreshMinuty(core::state().AutoRefresh))
            core::AutoRefreshStart(*minutes);
    } else {
        mainwindow::BazaZatrzymaj();
    }
    core::MousePointerDefault();
    return QApplication::exec();
}
