/*
 * Starts a new mail message in one of two ways: a "mailto:" link with percent-encoded query items
 * handed to the desktop opener, or xdg-email started with each value as an argument of its own.
 * Both routes report a failure through the same warning box, with `dopisek` appended after a blank
 * line when given. A failure now is reported by the caller; a failure after the start is reported
 * through the callback given with the request. sendMail carries both public send routines: it
 * splits the ";" lists, checks every attachment, then calls compose, and it turns any thrown error
 * into ErrorShow under the routine's tag.
 */
#include "core/mail.h"

#include "core/errorshow.h"
#include "platform/ui/ui.h"

#include <QFileInfo>
#include <QUrlQuery>

namespace core {
namespace {

// Percent-encodes everything but the unreserved characters, so "&", "=", "+", "#", line breaks
// and Polish letters stay inside their own query item.
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

const QString kPocztaNieDziala = QStringLiteral(
    "Nie można otworzyć programu poczty elektronicznej. Sprawdź, czy w systemie jest zainstalowany i ustawiony "
    "jako domyślny program do obsługi poczty e-mail.");

// `dopisek` says what was done before the mail failed (the file written for it).
void pocztaNieDziala(const QString& dopisek = QString()) {
    ui::MsgBox(dopisek.isEmpty() ? kPocztaNieDziala : kPocztaNieDziala + QStringLiteral("\n\n") + dopisek,
               ui::Buttons::Ok, ui::Icon::Warning);
}

// xdg-email for a new message, watched: a mail program that it cannot find or start later is told
// to the user. False when xdg-email itself could not be started.
bool compose(const QStringList& recipients, const QString& subject, const QString& body,
             const QStringList& attachments, const QString& dopisek = QString()) {
    // Each value follows its option as an argument of its own, so none can pass for an option
    // or for a whole "mailto:" link.
    QStringList args{QStringLiteral("--utf8")};
    // Every recipient gets its own "--to", so a list of three gives six arguments.
    for (const QString& r : recipients) args << QStringLiteral("--to") << r;
    if (!subject.isEmpty()) args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty()) args << QStringLiteral("--body") << body;
    // QFileInfo resolves a relative path against this program's current directory before it is
    // handed over.
    for (const QString& f : attachments) args << QStringLiteral("--attach") << QFileInfo(f).absoluteFilePath();
    ui::ProcessRequest request;
    request.program = QStringLiteral("xdg-email");
    request.arguments = args;
    // Runs only when the process fails after being started; its integer argument is not used.
    request.failed = [dopisek](int) { pocztaNieDziala(dopisek); };
    // A negative result from startProcess means the process was never started; the warning is then
    // left to the caller.
    return ui::current().startProcess(request) >= 0;
}

// "a; ;b;" gives "a" and "b": empty and blank entries are dropped and each entry is trimmed.
QStringList splitList(const QString& text) {
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

void sendMail(const QString& tag, const QString& subject, const QStringList& recipients, const QString& body,
              const QString& attachments, const QString& dopisek) {
    try {
        const QStringList files = splitList(attachments);
        // Every attachment is checked before anything starts, so a single missing file means no
        // message at all; the throw ends in the catch below.
        for (const QString& f : files) {
            if (!QFileInfo(f).isFile())
                throw ProgramException(ProgramError(ErrFileNotFound, QStringLiteral("Nie znaleziono pliku: ") + f));
        }
        // Here a failed start shows this box, with its error number in the caption, in place of
        // the general warning.
        if (!compose(recipients, subject, body, files, dopisek)) {
            const QString tekst = QStringLiteral("Program nie może wysłać pocztę elektroniczną stosując aplikację MS Outlook. "
                                                 "Zmień ustawienia programu: menu Narzędzia, polecenie Parametry programu, "
                                                 "zakładka Aplikacja i spróbuj ponownie.");
            ui::MsgBox(dopisek.isEmpty() ? tekst : tekst + QStringLiteral("\n\n") + dopisek,
                       ui::Buttons::Ok, ui::Icon::Critical,
                       QStringLiteral("Błąd nr ") + QString::number(ErrCannotStartProgram));
        }
    } catch (const std::exception& e) {
        ErrorShow(tag, e);
    }
}

}  // namespace

QUrl MailLink(const QString& recipient, const QString& subject, const QString& body) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the recipient as plain text, and QUrl encodes whatever needs it.
    url.setPath(recipient, QUrl::DecodedMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), encoded(subject));
    query.addQueryItem(QStringLiteral("body"), encoded(body));
    url.setQuery(query);
    return url;
}

bool MailLinkOpen(const QString& recipient, const QString& subject, const QString& body) {
    return MailUrlOpen(MailLink(recipient, subject, body));
}

bool MailUrlOpen(const QUrl& link) {
    // True means the opener started; a later failure reaches the user through the callback, so the
    // warning is shown here only when it did not start.
    if (ui::current().openUrl(link.toString(QUrl::FullyEncoded), [](int) { pocztaNieDziala(); })) return true;
    pocztaNieDziala();
    return false;
}

bool MailCompose(const QStringList& recipients, const QString& subject, const QString& body,
                 const QStringList& attachments, const QString& dopisek) {
    if (compose(recipients, subject, body, attachments, dopisek)) return true;
    pocztaNieDziala(dopisek);
    return false;
}

void SendOutlookMail(const QString& subject, const QString& recipient, const QString& body,
                     const QString& attachments, const QString& dopisek) {
    sendMail(QStringLiteral("SendOutlookMail"), subject, splitList(recipient), body, attachments, dopisek);
}

void SendOutlook2010Mail(const QString& subject, const QString& recipient, const QString& body,
                         const QString& attachments, const QString& dopisek) {
    // A recipient without "@" gives an empty list, so the message opens with no addressee.
    const QStringList to = recipient.contains(QLatin1Char('@')) ? splitList(recipient) : QStringList();
    sendMail(QStringLiteral("SendOutlook2010Mail"), subject, to, body, attachments, dopisek);
}

}  // namespace core
