// The program's name and version, and the maker's mailboxes that the program writes to.
#pragma once

#include <QString>

namespace core {

constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 4;
constexpr int kVersionRevision = 37;

// "2.4.37": shown on the splash window, stored in "Wersja", written into error reports.
inline QString VersionText() {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

// The product name: the source of the program's own run-time errors. Unlike the title shown in
// captions, it never changes during a run.
inline const QString kProductName = QStringLiteral("Zelmor");

// Recipients of error reports and of users' questions.
inline const QString kErrorMailAddress = QStringLiteral("bledy@qorvant.example");
inline const QString kSupportMailAddress = QStringLiteral("pomoc@qorvant.example");

}  // namespace core
