// Composing mail in the desktop's mail program. Two ways exist here: a "mailto:" link opened by
// the desktop, and xdg-email started with an argument list (subject, body, recipients and
// attachments travel as separate arguments, never through a shell). Every route the settings
// offer ends in one of these two.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace core {

// "mailto:" + recipient with the subject and body as query items, every part percent-encoded, so
// no text can add a header or a recipient.
QUrl MailLink(const QString& recipient, const QString& subject, const QString& body);
// Opens MailLink in the desktop's mail program. When no mail program opens it (now, or when the
// opener gives up later) the user is told; false when the opener could not be started.
bool MailLinkOpen(const QString& recipient, const QString& subject, const QString& body);
bool MailUrlOpen(const QUrl& link);

// Starts xdg-email for a new message; false when it could not be started. Empty subject or body
// are left out; attachments are full paths. Either failure, and xdg-email finding no mail program
// later, is told to the user, followed by `dopisek` when given.
bool MailCompose(const QStringList& recipients, const QString& subject, const QString& body,
                 const QStringList& attachments, const QString& dopisek = QString());

// A new message shown to the user for sending: `recipient` and `attachments` may each hold
// several entries separated by ";". A mail program that cannot be started gets the message box
// of the mail settings; a missing attachment is reported through ErrorShow with the routine's
// name. The 2010 form leaves the recipient out when it holds no address. A failure message ends
// with `dopisek` when given.
void SendOutlookMail(const QString& subject, const QString& recipient, const QString& body,
                     const QString& attachments, const QString& dopisek = QString());
void SendOutlook2010Mail(const QString& subject, const QString& recipient, const QString& body,
                         const QString& attachments, const QString& dopisek = QString());

}  // namespace core
