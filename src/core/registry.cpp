#include "core/registry.h"

#include "core/errorshow.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>

#include <optional>
#include <QThread>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace core {

namespace {

using registry::CurrentUser;
using registry::Key;

// Rights the settings keys are opened with: values read and written, subkeys created and listed.
constexpr std::uint32_t kKeyRights = registry::KeyQueryValue | registry::KeySetValue |
                                     registry::KeyCreateSubKey | registry::KeyEnumerateSubKeys |
                                     registry::KeyNotify | registry::KeyCreateLink;

QString Join(const QString& path, const QString& name) {
    return path.isEmpty() ? name : path + QLatin1Char('\\') + name;
}

std::int32_t FromDouble(double d) {
    if (std::isnan(d)) throw std::invalid_argument("registry: the value is not a number");
    // Halves go to the even neighbour (banker's rounding), as the settings were always converted.
    const double r = std::nearbyint(d);
    if (r < double(std::numeric_limits<std::int32_t>::min()) || r > double(std::numeric_limits<std::int32_t>::max()))
        throw std::out_of_range("registry: the number does not fit in 32 bits");
    return std::int32_t(r);
}

// The value as a 32-bit signed number, or an exception when it is none.
std::int32_t ToDword(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::Double:
    case QMetaType::Float:
        return FromDouble(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (ok) {
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
                throw std::out_of_range("registry: the number does not fit in 32 bits");
            return std::int32_t(n);
        }
        double d = QLocale::c().toDouble(text, &ok);
        if (!ok) d = QLocale(QLocale::Polish, QLocale::Poland).toDouble(text, &ok);
        if (!ok) throw std::invalid_argument("registry: the text is not a number");
        return FromDouble(d);
    }
    default: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok) throw std::invalid_argument("registry: the value is not a number");
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            throw std::out_of_range("registry: the number does not fit in 32 bits");
        return std::int32_t(n);
    }
    }
}

struct StoreReporting {
    int failures = 0;
    bool reporting = false;
    QSet<QString> shown;  // each distinct failure goes to the error report once per run
    int kroki = 0;        // RegReadBeforeSave steps under way
    bool krokZajety = false;  // one of them met the store busy and told it
    // Whether the store's last wait was a write's: a busy store is then told as a write that
    // stored nothing, else as a read that could not read. Unknown (no wait told), as a write.
    std::optional<bool> czekalZapis;
};

StoreReporting& storeReporting() {
    static StoreReporting r;
    return r;
}

// A store that cannot be read or written must not fail silently: the program would start
// without its databases and never say why.
void OnStoreFailure(long result, const QString& description) {
    StoreReporting& r = storeReporting();
    ++r.failures;
    if (result == registry::StoreBusy) {
        // Another program's hold, no fault: told plainly, once for a window's reading.
        qWarning().noquote() << "Busy" << result << description;
        const bool zapis = std::exchange(r.czekalZapis, std::nullopt).value_or(true);
        if (r.kroki > 0 && std::exchange(r.krokZajety, true)) return;
        ui::MsgBox(zapis ? kRegZajety : kRegZajetyOdczyt, ui::Buttons::Ok, ui::Icon::Warning, ui::AppTitle());
        return;
    }
    const QString text = QStringLiteral("Nie można odczytać lub zapisać ustawień programu (błąd %1): %2")
                             .arg(result)
                             .arg(description);
    // The report itself reads and writes settings: what fails meanwhile belongs to this report.
    // The same failure again (each setting read at start) goes to the standard error only.
    if (r.reporting || r.shown.contains(description)) {
        qWarning().noquote() << text;
        return;
    }
    r.shown.insert(description);
    r.reporting = true;
    try {
        ErrorShow(QStringLiteral("Rejestr"), ProgramError(ErrPathFileAccess, text));
    } catch (...) {
    }
    r.reporting = false;
}

// Installed before the first use of the store through these primitives.
void ReportStoreFailures() {
    static const bool installed = [] {
        registry::SetStoreFailureObserver(OnStoreFailure);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace

RegBatch::RegBatch() : observed_((ReportStoreFailures(), 0)) { Q_UNUSED(observed_); }

int RegStoreFailures() { return storeReporting().failures; }

void RegWaitInstall() {
    registry::SetStoreWait([](int waitedMs, bool write) {
        StoreReporting& r = storeReporting();
        r.czekalZapis = write;
        // A window's reading that gave the store up once does not wait again.
        if (r.kroki > 0 && r.krokZajety) return false;
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return true;
        return ui::current().waiting(write ? kRegCzekanieZapis : kRegCzekanie, waitedMs);
    });
}

bool RegReadBeforeSave(const std::function<void()>& reads) {
    ReportStoreFailures();
    StoreReporting& r = storeReporting();
    const int przed = r.failures;
    const bool zewnetrzny = r.kroki++ == 0;
    if (zewnetrzny) r.krokZajety = false;
    const auto koniec = qScopeGuard([&] { --r.kroki; });
    reads();
    return r.failures == przed;
}

long RegValueRead(const Key& key, const QString& name, QVariant& value) {
    ReportStoreFailures();
    std::uint32_t type = registry::TypeNone;
    QByteArray data;
    const long rc = registry::QueryValue(key, name, &type, &data);
    if (rc != registry::Success) return rc;
    if (type == registry::TypeSz) {
        // The stored data ends with the NUL its writer added; a value stored without even that
        // is left unread.
        const QString text = registry::DecodeText(data);
        if (!text.isEmpty()) value = text.left(text.size() - 1);
    } else if (type == registry::TypeDword) {
        if (data.size() > 4) return registry::MoreData;
        std::uint32_t u = 0;
        for (qsizetype i = 0; i < data.size(); ++i) u |= std::uint32_t(quint8(data[i])) << (8 * i);
        value = int(std::int32_t(u));
    }
    return rc;
}

long RegValueWrite(const Key& key, const QString& name, int type, const QVariant& value) {
    ReportStoreFailures();
    if (type == kRegSz)
        return registry::SetValue(key, name, registry::TypeSz,
                                  registry::EncodeText(value.toString() + QChar(u'\0')));
    if (type == kRegDword)
        return registry::SetValue(key, name, registry::TypeDword, registry::EncodeDword(ToDword(value)));
    return registry::Success;
}

void RegKeyCreate(const QString& path, const Key& root) {
    ReportStoreFailures();
    Key key;
    registry::CreateKey(root, path, kKeyRights, key);
}

bool RegKeyExists(const QString& path) {
    ReportStoreFailures();
    Key key;
    return registry::OpenKey(CurrentUser(), path, kKeyRights, key) == registry::Success;
}

bool RegKeyEnum(const QString& path, QStringList& names) {
    ReportStoreFailures();
    Key key;
    if (registry::OpenKey(CurrentUser(), path, registry::KeyRead, key) != registry::Success) return false;
    QStringList found;
    QString name;
    for (int i = 0; registry::EnumKey(key, i, name) == registry::Success; ++i) found << name;
    if (found.isEmpty()) return false;
    names = found;
    return true;
}

bool RegKeyDelete(const QString& path, const QString& subkey) {
    ReportStoreFailures();
    Key key;
    if (registry::OpenKey(CurrentUser(), path, kKeyRights, key) != registry::Success) return false;
    return registry::DeleteKey(key, subkey) == registry::Success;
}

bool RegKeyDeleteTree(const QString& path, const QString& name) {
    if (!RegKeyExists(path)) return true;
    const QString top = Join(path, name);

    // The whole tree is looked at before anything goes, so a tree too deep to delete is left
    // as it was rather than half deleted.
    struct Level2 {
        QString name;
        QStringList children;
    };
    struct Level1 {
        QString name;
        std::vector<Level2> children;
    };
    std::vector<Level1> tree;
    QStringList names1;
    if (RegKeyEnum(top, names1)) {
        for (const QString& c1 : names1) {
            Level1 l1{c1, {}};
            QStringList names2;
            if (RegKeyEnum(Join(top, c1), names2)) {
                for (const QString& c2 : names2) {
                    Level2 l2{c2, {}};
                    const QString p2 = Join(Join(top, c1), c2);
                    RegKeyEnum(p2, l2.children);
                    for (const QString& c3 : l2.children) {
                        QStringList below;
                        if (RegKeyEnum(Join(p2, c3), below)) return false;
                    }
                    l1.children.push_back(l2);
                }
            }
            tree.push_back(l1);
        }
    }

    for (const Level1& l1 : tree) {
        const QString p1 = Join(top, l1.name);
        for (const Level2& l2 : l1.children) {
            const QString p2 = Join(p1, l2.name);
            for (const QString& c3 : l2.children) RegKeyDelete(p2, c3);
            RegKeyDelete(p1, l2.name);
        }
        RegKeyDelete(top, l1.name);
    }
    return RegKeyDelete(path, name);
}

void RegValueSave(const QString& path, const QString& name, const QVariant& value, int type) {
    ReportStoreFailures();
    Key key;
    if (registry::OpenKey(CurrentUser(), path, kKeyRights, key) != registry::Success) return;
    RegValueWrite(key, name, type, value);
}

QVariant RegValueGet(const QString& path, const QString& name) {
    ReportStoreFailures();
    QVariant value;
    Key key;
    if (registry::OpenKey(CurrentUser(), path, kKeyRights, key) == registry::Success)
        RegValueRead(key, name, value);
    return value;
}

void RegStringSave(const QString& path, const QString& name, const QString& value) {
    RegKeyCreate(path, CurrentUser());
    RegValueSave(path, name, value, kRegSz);
}

QString RegStringRead(const QString& path, const QString& name, const QString& def) {
    const int przed = RegStoreFailures();
    const QVariant value = RegValueGet(path, name);
    if (value.isValid()) return value.toString();
    // Only a value missing from a store that was read takes the default into it.
    if (RegStoreFailures() == przed) RegValueSave(path, name, def, kRegSz);
    return def;
}

}  // namespace core
