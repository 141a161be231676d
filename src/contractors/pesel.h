// The birth date a PESEL number tells, and the e-mail address of a contractor as a mail link.
#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

#include <optional>

namespace contractors {

// A number text without its leading zeros, read as a whole number ("07" gives 7, "00" gives 0).
int ZeraWiodaceUsun(const QString& text);

// The birth date in the first six digits of a PESEL number: year within the century, the month
// code (which tells the century: 81-92 the 1800s, 01-12 the 1900s, 21-32, 41-52, 61-72 the
// following ones) and the day. Nothing for fewer than six leading digits, another month code, or
// a day the month does not have.
std::optional<QDate> PeselDataUrodzenia(const QString& pesel);

// The text of an e-mail box when it holds exactly one plain address (no second recipient, no
// header or query part); nothing otherwise.
std::optional<QString> AdresEmail(const QString& text);
// "mailto:" and the address, percent-encoded.
QUrl LinkEmail(const QString& adres);

}  // namespace contractors
