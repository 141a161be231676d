// Windows-1250, the 8-bit code page of Polish Windows, in which the family's text files are
// written. Our own table, so the program does not depend on a Qt built with ICU.
#pragma once

#include <QByteArray>
#include <QString>

namespace profile {

QString FromCp1250(const QByteArray& bytes);
// Characters the code page lacks become '?'.
QByteArray ToCp1250(const QString& text);

}  // namespace profile
