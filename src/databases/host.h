// What the database list, the check and the login need of the windows beyond the main window's
// frame: the database selector cmbBaza, the database password prompt, the login dialog, the
// register selector's refill for a new user and the scheduled maintenance. The windows layer
// installs the real one; without it there is no selector, every dialog is cancelled and the rest
// does nothing. Tests install their own.
#pragma once

#include "core/forms.h"
#include "platform/dao/dao.h"

#include <QString>

#include <memory>
#include <optional>

namespace databases {

// The database selector cmbBaza. Setting a value or a text here never raises its change event.
class BazySelektor {
public:
    virtual ~BazySelektor() = default;
    virtual bool Exists(const QString& path) const = 0;
    virtual void AddEntry(const QString& path, const QString& text) = 0;
    // Takes the entry of `path` out, the others keeping their order, texts and the current one.
    virtual void RemoveEntry(const QString& path) = 0;
    virtual void Clear() = 0;
    virtual QString Value() const = 0;  // empty when no entry is current
    virtual void SetValue(const QString& path) = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual int ListIndex() const = 0;  // -1 when no entry is current
};

class Host {
public:
    virtual ~Host() = default;

    // The main window's database selector; null while there is no main window.
    virtual BazySelektor* Selektor() { return nullptr; }

    // The database password prompt for the named database; nullopt when cancelled.
    virtual std::optional<QString> PromptDatabasePassword(const QString& name) {
        (void)name;
        return std::nullopt;
    }
    // The login dialog on a database, preselecting `id`; true with `id` = the user who logged in.
    virtual bool LoginDialog(const std::shared_ptr<dao::Database>& database, QString& id) {
        (void)database, (void)id;
        return false;
    }

    // The register selector refilled for the logged user, and the current register read again.
    virtual void RejestrOdswiez() {}

    // The scheduled compaction and backup of a database listed at start-up.
    virtual void BaseDefrag(const QString& path, const QString& password, bool forced) {
        (void)path, (void)password, (void)forced;
    }
    virtual void BaseArchiw(const QString& path, const QString& password, bool forced) {
        (void)path, (void)password, (void)forced;
    }
};

Host& host();
// Installs a host (null: the one that does nothing); returns the previous one.
std::shared_ptr<Host> SetHost(std::shared_ptr<Host> h);

// The busy mouse pointer for the life of the object, or until Restore (before a message or a
// dialog is shown).
class BusyPointer {
public:
    BusyPointer() { wait_.emplace(); }
    void Restore() { wait_.reset(); }
    void Again() {
        if (!wait_) wait_.emplace();
    }

private:
    std::optional<core::WaitCursor> wait_;
};

}  // namespace databases
