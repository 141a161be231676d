// What the main window's logic needs of the main window itself. The window (mdiMenu) implements
// it and registers itself while it exists; the logic never sees a widget, so it stays testable
// and other folders' logic can reach the menus, toolbar, status bar and selectors too.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QAction;
class QObject;

namespace dao {
class Database;
}

namespace mainwindow {

// The three selectors of the cool bar.
enum class Selector { Baza, UmRejestr, Okres };

// How "Okno" arranges the child windows.
enum class Arrangement { Cascade, TileHorizontal, TileVertical, Icons };

class Frame {
public:
    virtual ~Frame() = default;

    // The window itself: owner of the dialogs it opens, and the window the registry keeps first.
    virtual QObject* window() = 0;

    // A menu item, or a whole menu as its menu action, by name ("mnuKarUmo", "mnuSlownik");
    // nullptr for a name the window does not have.
    virtual QAction* item(const QString& name) const = 0;
    // The toolbar's entries from the first to the last, separators included. Buttons are found
    // by their tool tip.
    virtual QList<QAction*> toolButtons() const = 0;

    // Status bar panels, numbered from 1.
    virtual QString panelText(int panel) const = 0;
    virtual void setPanelText(int panel, const QString& text) = 0;
    virtual bool panelEnabled(int panel) const = 0;
    virtual void setPanelEnabled(int panel, bool enabled) = 0;
    // Panel 2 sizes itself to the user's name once one is set.
    virtual void fitPanel(int panel) = 0;

    // The database selector: value = file path, text = display name, list index = position in
    // the list of databases. Setting the value raises its change (the database switch) unless
    // the change is held back.
    virtual QVariant bazaValue() const = 0;
    virtual QString bazaText() const = 0;
    virtual int bazaListIndex() const = 0;
    virtual void setBazaValue(const QVariant& value, bool raiseChange = true) = 0;

    virtual bool selectorEnabled(Selector s) const = 0;
    virtual void setSelectorEnabled(Selector s, bool enabled) = 0;
    // Binds the register and month selectors to a database without reloading them.
    virtual void bindSelectors(const std::shared_ptr<dao::Database>& db) = 0;

    // The window the row commands act on: a picker or dialog that is active on its own, else the
    // active child window; nullptr when there is none.
    virtual QObject* activeForm() const = 0;
    // The active child window inside the frame (nullptr when none).
    virtual QObject* activeChild() const = 0;
    // Holds back the window's repainting while a child changes a lot at once.
    virtual void setUpdatesLocked(bool locked) = 0;

    virtual void arrange(Arrangement how) = 0;
    virtual QString caption() const = 0;
    // Closes the window, which ends the program (its own closing rules apply).
    virtual void closeWindow() = 0;
    // Gives the window the keyboard back, at its active child window when it has one.
    virtual void activate() {}
};

// The main window while it exists (nullptr before and after).
Frame* frame();
void setFrame(Frame* f);

}  // namespace mainwindow
