// The single error report: every procedure that traps a failure hands it here with its location tag.
#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace core {

struct ErrorInfo {
    qint32 number = 0;
    QString source;       // "DAO..." for the database layer, the program's name for its own errors
    QString description;
};

// The number, source and description of a caught exception (a dao::DaoError keeps its own).
ErrorInfo ErrorFrom(const std::exception& e);
ErrorInfo ProgramError(qint32 number, const QString& description);

void ErrorShow(const QString& tag, const ErrorInfo& error);
void ErrorShow(const QString& tag, const std::exception& e);

// Every report also goes to these observers (tests read what was reported).
using ErrorObserver = std::function<void(const QString& tag, const ErrorInfo& error)>;
void SetErrorObserver(ErrorObserver observer);

}  // namespace core
