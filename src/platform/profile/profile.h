// Windows profile (INI) files: "[section]" lines, "key=value" lines and ";" comments. Section and
// key names compare without regard to case. Files are Windows-1250 text; a file that starts with
// a UTF-8 byte order mark and is valid UTF-8 is read as UTF-8 and written back the same way.
#pragma once

#include <QString>
#include <QStringList>

namespace profile {

// The read buffer of the program's callers, in characters; it holds one less of text.
constexpr int kReadBuffer = 4000;

// The value of `key` in `section`, or `def` when the file, section or key is missing. Spaces
// around the value and one pair of quotes enclosing it are dropped; a value longer than
// bufferSize - 1 characters is cut there.
QString Read(const QString& file, const QString& section, const QString& key, const QString& def,
             int bufferSize = kReadBuffer);

// Sets `key` in `section`, creating the file (not its folder), the section (at the end) and the
// key (at the end of its section) as needed; other lines, comments included, stay as they were.
// Lines end in CR LF. False when the file cannot be written.
bool Write(const QString& file, const QString& section, const QString& key, const QString& value);

// Section names in file order, as written; a repeated section counts once.
QStringList Sections(const QString& file);
// Key names of `section` in file order, as written; empty when the section is missing.
QStringList Keys(const QString& file, const QString& section);

}  // namespace profile
