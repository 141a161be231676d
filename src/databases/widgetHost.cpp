/*
 * Connects the database logic to the Qt windows: Install hands SetHost a WidgetHost, whose
 * overrides open the password and login dialogs, refresh the register combo and pass the defrag
 * and archive calls on to the free functions of the same names. The selector is looked up by name
 * in the main window on every request and wrapped in a CmbBaza, which is rebuilt only when the
 * combo found differs from the one cached. Each value or text that CmbBaza sets runs with the
 * combo's click block on, and the earlier block state is restored afterwards; SelektorUsun removes
 * an entry under the same block.
 */
#include "databases/widgetHost.h"

#include "databases/dlgBazaHaslo.h"
#include "databases/dlgUserLista.h"
#include "databases/host.h"
#include "databases/login.h"
#include "databases/maintenance.h"
#include "definitions/widgetRejestr.h"
#include "mainwindow/frame.h"
#include "platform/controls/qorcombo.h"

#include <QLineEdit>
#include <QPointer>

namespace databases {

namespace {

// Yields null when there is no frame, and the dialogs below are then made without a parent.
QWidget* mainWindow() {
    mainwindow::Frame* f = mainwindow::frame();
    return f ? qobject_cast<QWidget*>(f->window()) : nullptr;
}

// cmbBaza of the main window; its change event is held back while the database list sets it.
class CmbBaza : public BazySelektor {
public:
    explicit CmbBaza(controls::QorCombo* combo) : c_(combo) {}
    bool Exists(const QString& path) const override { return c_->Exists(path); }
    void AddEntry(const QString& path, const QString& text) override { c_->AddEntry(path, text); }
    void Clear() override { c_->Clear(); }
    // Goes through SelektorUsun, which rebuilds the list instead of deleting one item, and which
    // sets the click block on its own.
    void RemoveEntry(const QString& path) override { SelektorUsun(*c_, path); }
    QString Value() const override {
        const QVariant v = c_->Value();
        // With no selection the combo's value is invalid, and it is returned as an empty string.
        return v.isValid() ? v.toString() : QString();
    }
    void SetValue(const QString& path) override { held([&] { c_->setValue(path); }); }
    QString Text() const override { return c_->Text(); }
    void SetText(const QString& text) override { held([&] { c_->setText(text); }); }
    int ListIndex() const override { return c_->ListIndex(); }

private:
    template <typename F>
    void held(F&& f) {
        // The earlier state is restored rather than cleared, so a held call made while an outer
        // block is on leaves that block on.
        const bool before = c_->BlockClick();
        c_->setBlockClick(true);
        f();
        c_->setBlockClick(before);
    }
    controls::QorCombo* c_;
};

class WidgetHost : public Host {
public:
    BazySelektor* Selektor() override {
        QWidget* w = mainWindow();
        controls::QorCombo* combo = w ? w->findChild<controls::QorCombo*>(QStringLiteral("cmbBaza")) : nullptr;
        if (!combo) return nullptr;
        // combo_ is a QPointer, so it reads null once its combo is destroyed and a newly found
        // combo gets a fresh wrapper. The same combo keeps its wrapper, and callers must handle a
        // null result when no cmbBaza exists.
        if (combo != combo_) {
            combo_ = combo;
            selektor_ = std::make_unique<CmbBaza>(combo);
        }
        return selektor_.get();
    }

    std::optional<QString> PromptDatabasePassword(const QString& name) override {
        dlgBazaHaslo d(mainWindow());
        d.NoweHaslo(false);
        d.txtOpis()->setText(name);
        d.exec();
        std::optional<QString> typed;
        // Text is returned only when the dialog set Zapisz. The field is cleared whatever the
        // outcome, so the password does not stay in the widget.
        if (d.Zapisz) typed = d.txtHaslo()->text();
        d.txtHaslo()->clear();
        return typed;
    }

    // id is both input and output: it seeds Indoso and is overwritten only when the dialog's "tag"
    // property is "Ok". Otherwise id is unchanged and the result is false.
    bool LoginDialog(const std::shared_ptr<dao::Database>& database, QString& id) override {
        dlgUserLista d(mainWindow());
        d.BazaListy(database);
        d.Indoso = id;
        d.exec();
        if (d.property("tag").toString() != QLatin1String("Ok")) return false;
        id = d.Indoso;
        return true;
    }

    void RejestrOdswiez() override {
        definitions::RejestrComboFill();
        definitions::RejestrRefresh();
    }

    void BaseDefrag(const QString& path, const QString& password, bool forced) override {
        databases::BaseDefrag(path, password, forced);
    }
    void BaseArchiw(const QString& path, const QString& password, bool forced) override {
        databases::BaseArchiw(path, password, forced);
    }

private:
    QPointer<controls::QorCombo> combo_;
    std::unique_ptr<CmbBaza> selektor_;
};

}  // namespace

// Copies the entries, clears the combo and re-adds every entry whose value differs from path, in
// the same order, so duplicates of path all go. The old current value is set again only if it was
// valid and was not the removed one. For example, A, B, C with B current, removing B, gives A, C
// with nothing re-selected.
void SelektorUsun(controls::QorCombo& combo, const QString& path) {
    const bool before = combo.BlockClick();
    combo.setBlockClick(true);
    const QVariant current = combo.Value();
    const QList<controls::Entry> entries = combo.entries();
    combo.Clear();
    for (const controls::Entry& e : entries)
        if (e.value.toString() != path) combo.AddEntry(e.value, e.text);
    if (current.isValid() && current.toString() != path) combo.setValue(current);
    combo.setBlockClick(before);
}

void Install() {
    SetHost(std::make_shared<WidgetHost>());
}

}  // namespace databases
