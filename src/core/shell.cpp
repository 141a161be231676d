/*
 * Connects the program to the desktop through the platform shell and ui layers: finding a file's
 * program, opening links, starting a support question, counting auto-refresh ticks, building
 * exclusion SQL, locating help and keeping a single running copy. Module state is one
 * function-local ShellState, which HelpFileSet and AutoRefreshLicz write and ResetShellState
 * clears. The single-copy check runs once at start. Afterwards listenAsTitle keeps this copy
 * reachable under its title, and a later copy's request runs whatever handler
 * SetInstanceRaiseHandler last installed.
 */
#include "core/shell.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/mail.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/version.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "session/wykluczenia.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace core {
namespace {

const QString kHelpFileName = QStringLiteral("Zelmor.chm");
const QString kPlikTitle = QStringLiteral("Błąd otwarcia pliku");

// Function-local static, so it exists before any listener fires; it stays empty until
// SetInstanceRaiseHandler installs one, which the listener checks.
InstanceRaiseHandler& raiseHandler() {
    static InstanceRaiseHandler handler;
    return handler;
}

// The login name the running copies are told apart by.
QString userName() {
    // The first of the three environment variables that is set and non-empty wins; the result is
    // an empty string when none is.
    for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
        const QString user = ui::Env(QString::fromLatin1(name));
        if (!user.isEmpty()) return user;
    }
    return QString();
}

// From now on later copies find this one under the current title; false when another copy holds
// that title.
bool listenAsTitle() {
    // The callback reads raiseHandler() when a later copy calls, not now, so a handler installed
    // after listening is still the one that runs.
    return shell::InstanceListen(shell::InstanceName(ui::AppTitle(), userName()), [] {
        if (raiseHandler()) raiseHandler()();
    });
}

}  // namespace

ShellState& shellState() {
    static ShellState s;
    return s;
}

void ResetShellState() { shellState() = ShellState(); }

std::optional<Komunikat> PlikSkojarzonyKomunikat(int code, const QString& file, const QString& folder,
                                                 const QString& hint) {
    // Codes above 32 mean a program was found, and code 32 shows only the hint. A not-found file
    // or path shows the check text alone; any other code, say 5, shows check text plus hint under
    // a title ending in "[5]".
    if (code > 32) return std::nullopt;
    if (code == 32) return Komunikat{hint, kPlikTitle};
    const QString check = QStringLiteral("Sprawdź czy plik: ") + folder + QDir::separator() + file +
                          QStringLiteral(" jest dostępny. Sprawdź foldery programu - menu Narzędzia, polecenie "
                                         "Parametry programu.");
    if (code == shell::kFileNotFound || code == shell::kPathNotFound) return Komunikat{check, kPlikTitle};
    return Komunikat{check + QLatin1Char(' ') + hint,
                     kPlikTitle + QStringLiteral(" [") + QString::number(code) + QLatin1Char(']')};
}

bool PlikSkojarzony(const QString& file, const QString& folder, const QString& hint) {
    const int code = shell::FindExecutable(file, folder);
    const std::optional<Komunikat> k = PlikSkojarzonyKomunikat(code, file, folder, hint);
    if (!k) return true;
    ui::MsgBox(k->text, ui::Buttons::Ok, code == 32 ? ui::Icon::Information : ui::Icon::None, k->title);
    return false;
}

bool LinkOpen(const QString& target) {
    // Captures target by value because the failure callback given to openUrl may run after
    // LinkOpen has returned.
    const auto tell = [target] {
        const QString text =
            ui::UrlOf(target).isLocalFile()
                ? QStringLiteral("Nie można otworzyć pliku: %1. Sprawdź, czy w systemie jest zainstalowany program "
                                 "do otwierania plików tego rodzaju.")
                : QStringLiteral("Nie można otworzyć adresu: %1. Sprawdź, czy w systemie jest zainstalowana i "
                                 "ustawiona domyślna przeglądarka internetowa.");
        ui::MsgBox(text.arg(target), ui::Buttons::Ok, ui::Icon::Warning);
    };
    // True means an opener started; a later failure still reaches tell through the callback, whose
    // int argument is ignored.
    if (ui::current().openUrl(target, [tell](int) { tell(); })) return true;
    tell();
    return false;
}

void PytanieEmail() {
    WaitCursor wait;
    const QString wersja = QStringLiteral(" wersja ") + VersionText();
    const QString title = ui::AppTitle();
    const QString subject = QStringLiteral("Pytanie Brenvo ") + title + wersja;
    // BezMAPI picks the route: "1" opens a mail link, "2" and "3" use the two Send…Mail variants,
    // and anything else, empty included, uses MailCompose.
    const QString route = state().BezMAPI;
    // Each route reports its own failures or none; the question itself has no message.
    try {
        if (route == QLatin1String("1")) {
            MailLinkOpen(kSupportMailAddress, QStringLiteral("Pytanie ") + title + wersja, QString());
        } else if (route == QLatin1String("2")) {
            SendOutlookMail(subject, kSupportMailAddress, QStringLiteral("<Tutaj wpisz treść pytania>"), QString());
        } else if (route == QLatin1String("3")) {
            SendOutlook2010Mail(subject, kSupportMailAddress, QStringLiteral("<Tutaj wpisz treść pytania>"), QString());
        } else {
            MailCompose({kSupportMailAddress}, subject, QString(), {});
        }
    } catch (...) {
    }
}

double LeadingNumber(const QString& text) {
    // Allows leading whitespace, a sign, digits with an optional fraction or a bare fraction, and
    // an exponent; anything after is ignored. ".5x" gives 0.5, "abc" gives 0, and "1e999" fails
    // the finiteness check and gives 0.
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

std::optional<qint16> AutoRefreshMinuty(const QString& autoRefresh) {
    // "2.5" gives 2 and "3.5" gives 4; "40000" is beyond 32767 and gives nullopt, and text with no
    // number gives 0.
    const double rounded = std::nearbyint(LeadingNumber(autoRefresh));  // halves to the even one
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(rounded);
}

AutoRefreshKrok AutoRefreshLicz(bool mdiMinimized, const std::optional<QString>& activeName) {
    qint16& licznik = shellState().AutoRefreshLicznik;
    // Read at every tick, so a changed setting applies at once. With "3" three ticks raise the
    // counter to 3 and return Nic, and the fourth resets it and may refresh; "1.5" refreshes on
    // the third tick.
    const double n = LeadingNumber(state().AutoRefresh);
    // A zero, negative or non-numeric setting, or a minimised main window, keeps the counter at 0.
    if (n <= 0 || mdiMinimized) {
        licznik = 0;
        return AutoRefreshKrok::Nic;
    }
    if (n > licznik) {
        // Only reachable when the setting exceeds 32767; another increment would overflow qint16.
        if (licznik == std::numeric_limits<qint16>::max()) return AutoRefreshKrok::Zatrzymaj;
        ++licznik;
        return AutoRefreshKrok::Nic;
    }
    // Lists are re-read only under the user's eyes; with another window (or none, while the user
    // works in another program) counting starts again.
    licznik = 0;
    if (!activeName || !activeName->startsWith(QLatin1String("kar"))) return AutoRefreshKrok::Nic;
    return AutoRefreshKrok::Odswiez;
}

std::optional<QSize> RozmiarMDIParse(const QString& text) {
    static const struct {
        const char* text;
        QSize size;
    } sizes[] = {{"640x480", {640, 480}}, {"800x600", {800, 600}}, {"1024x768", {1024, 768}}};
    for (const auto& s : sizes)
        if (text == QLatin1String(s.text)) return s.size;
    return std::nullopt;
}

std::optional<QList<qint64>> WykluczeniaLista(dao::Database& database, const QString& user, const QString& table) {
    // User and table are appended with no separator; a nullopt from BaseParRead is passed straight
    // through.
    const std::optional<QString> stored = BaseParRead(database, QStringLiteral("WYK") + user + table, QString());
    if (!stored) return std::nullopt;
    return session::WykluczeniaZListy(*stored);
}

QString WykluczeniaWarunek(const QString& column, const QList<qint64>& ids) {
    // The column goes into SQL text unquoted, hence the identifier check; the ids come from
    // QString::number, so they hold only digits and a sign.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(column).hasMatch())
        throw ProgramException(ProgramError(ErrInvalidCall, QStringLiteral("Niepoprawna nazwa kolumny: ") + column));
    if (ids.isEmpty()) return QString();
    QStringList numbers;
    for (qint64 id : ids) numbers << QString::number(id);
    return column + QStringLiteral(" NOT IN (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString WykluczeniaSql(const RowSource& source, const QString& column, const QList<qint64>& ids) {
    const QString warunek = WykluczeniaWarunek(column, ids);
    QStringList conditions;
    // The source's condition gets parentheses only when the exclusion follows, so an OR inside it
    // stays grouped: where "a=1 OR b=2", column indrum, ids {2,5} give "WHERE (a=1 OR b=2) AND
    // indrum NOT IN (2,5)".
    if (!source.where.isEmpty())
        conditions << (warunek.isEmpty() ? source.where : QLatin1Char('(') + source.where + QLatin1Char(')'));
    if (!warunek.isEmpty()) conditions << warunek;
    QString sql = source.select;
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!source.orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + source.orderBy;
    return sql;
}

QString FolderBrowse(QObject* owner, const QString& title, QString& start) {
    const std::optional<QString> chosen = ui::current().folder(title, start, owner);
    if (!chosen) return start;
    start = chosen->isEmpty() ? QString() : QDir::toNativeSeparators(*chosen);
    return start;
}

void HelpFileSet() {
    const QString& folder = state().FolderPomoc;
    // The program directory comes with forward slashes, hence the conversion; a help folder that
    // is set is used as stored.
    shellState().HelpFile =
        folder.isEmpty()
            ? QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/Help/") + kHelpFileName)
            : folder + QDir::separator() + kHelpFileName;
}

QString HelpFile() { return shellState().HelpFile; }

bool JednaInstancja() {
    QString title;
    bool titleTaken = false;
    try {
        // The default "1" makes a missing value allow any number of copies: this copy only
        // listens, and the result of listening is ignored.
        if (RegStringRead(ProgramKeyPath(), QStringLiteral("Instancje"), QStringLiteral("1")) == QLatin1String("1")) {
            listenAsTitle();
            return false;
        }
        title = ui::AppTitle();
        titleTaken = true;
        // From here, every path that does not take the bare title runs under the title plus "(1)";
        // titleTaken lets the catch put the bare title back.
        ui::SetAppTitle(title + QStringLiteral("(1)"));

        const QString running = shell::InstanceName(title, userName());
        if (!shell::InstanceExists(running)) {
            // Taking the title decides: of two copies starting together only one gets it.
            ui::SetAppTitle(title);
            if (listenAsTitle()) return false;
            ui::SetAppTitle(title + QStringLiteral("(1)"));
        }
        const ui::Answer answer =
            ui::MsgBox(QStringLiteral("Aplikacja o nazwie ") + title +
                           QStringLiteral(" została już uruchomiona. Uruchomić drugą kopię aplikacji?"),
                       ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Program ") + title, 2);
        if (answer == ui::Answer::No) {
            // A copy that went away meanwhile cannot come forward: then this one starts after all.
            if (!shell::InstanceRaise(running))
                throw ProgramException(ProgramError(ErrInternal, QStringLiteral("Uruchomiona kopia nie odpowiada")));
            return true;
        }
        // On Yes, this copy listens under the "(1)" title, and a failure to listen is not
        // reported.
        listenAsTitle();
        return false;
    } catch (...) {
        if (titleTaken) ui::SetAppTitle(title);
        try {
            listenAsTitle();
        } catch (...) {
        }
        return false;
    }
}

InstanceRaiseHandler SetInstanceRaiseHandler(InstanceRaiseHandler handler) {
    // Moving the old handler out first lets it be returned, so the caller can put it back.
    InstanceRaiseHandler previous = std::move(raiseHandler());
    raiseHandler() = std::move(handler);
    return previous;
}

}  // namespace core
