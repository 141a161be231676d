// What the desktop shell gives the program: the application that opens a file, the free space of a
// disk, and finding and raising a copy of the program that already runs.
//
// A running copy is found through a lock named after its title and the user (it stands in for
// looking up a top-level window by its caption); a private local socket of the same name carries
// the request to come forward.
#pragma once

#include <QString>

#include <functional>

namespace shell {

// Result codes of FindExecutable, with the numbers the Windows shell gives them. Anything above
// kFound - 1 means a program was found.
enum FindResult : int {
    kFileNotFound = 2,
    kPathNotFound = 3,
    kNoAssociation = 31,
    kFound = 33,
};

// The program that opens `file` in `folder` (an empty folder: the current one). Returns a FindResult;
// on kFound `program` (when given) gets the program's name as the desktop knows it.
int FindExecutable(const QString& file, const QString& folder, QString* program = nullptr);

// The desktop's default application for a file, empty when there is none. The standard query
// asks xdg-mime (started with an argument list); tests replace it. Returns the previous query.
using AssociationQuery = std::function<QString(const QString& path)>;
AssociationQuery SetAssociationQuery(AssociationQuery query);

// Bytes free for the user on the volume holding `path`; -1 when the volume cannot be read.
qint64 FreeSpace(const QString& path);

// The socket name of a copy running under `title` for `user`.
QString InstanceName(const QString& title, const QString& user);

// Makes this process the copy running under `name` until InstanceStop or the end of the process:
// it takes an exclusive lock beside the name (the system drops it when the process dies), and only
// then listens on the socket `name`, through which a later copy asks it to come forward; that runs
// `onRaise` in this process's event loop. The socket reads one short line per connection and
// serves a few connections at a time. False when another copy holds the name or the socket
// cannot be set up.
bool InstanceListen(const QString& name, std::function<void()> onRaise);
void InstanceStop();
// The name this process listens under, empty when none.
QString InstanceListening();

// True when a copy (this one included) runs under `name`: it holds the name's lock.
bool InstanceExists(const QString& name, int timeoutMs = 2000);
// Asks the copy under `name` to come forward; True once it has answered that it did.
bool InstanceRaise(const QString& name, int timeoutMs = 5000);

}  // namespace shell
