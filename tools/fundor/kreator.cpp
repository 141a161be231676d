/*
 * Validates and builds a new company database from the dialog's fields. NowaBazaBlad returns the
 * first problem as text, or empty when there is none. NowaBazaPlik derives the file path from the
 * folder and the trimmed name. UtworzNowaBaze runs that check, creates the file with or without
 * demo data while the process umask is owner-only, narrows the file's permissions, registers it,
 * and confirms the registration by reading the list back. Any failure after the check removes the
 * file and rethrows.
 */
#include "kreator.h"

#include "fundor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace fundor {

namespace {

// Characters no file name may hold on either platform; a backslash would also reach into other
// registry keys.
const QString kZakazane = QStringLiteral("\\/:*?\"<>|");

// New files of this process are made for the owner alone while it lives.
class TylkoWlasciciel {
public:
#ifdef Q_OS_UNIX
    // umask returns the previous mask, which the destructor puts back. Off Unix the class is empty
    // and changes nothing.
    TylkoWlasciciel() : poprzednia_(::umask(077)) {}
    ~TylkoWlasciciel() { ::umask(poprzednia_); }

private:
    mode_t poprzednia_;
#endif
};

}  // namespace

QString NowaBazaPlik(const NowaBaza& baza) {
    // A folder "C:/Dane" with the name "  Firma " gives "C:\Dane\Firma.db" on Windows. A relative
    // folder is resolved against the current directory.
    return QDir::toNativeSeparators(QDir(baza.folder).absoluteFilePath(baza.nazwa.trimmed() + QStringLiteral(".db")));
}

QString NowaBazaBlad(const NowaBaza& baza) {
    const QString nazwa = baza.nazwa.trimmed();
    if (nazwa.isEmpty()) return QStringLiteral("Podaj nazwę bazy.");
    // Control characters below code 32 are refused as well, although the message lists only the
    // visible ones.
    for (const QChar c : nazwa)
        if (kZakazane.contains(c) || c.unicode() < 32)
            return QStringLiteral("Nazwa bazy nie może zawierać znaków: ") + kZakazane;
    if (nazwa.startsWith(QLatin1Char('.'))) return QStringLiteral("Nazwa bazy nie może zaczynać się od kropki.");
    if (baza.folder.trimmed().isEmpty()) return QStringLiteral("Wskaż folder bazy.");
    if (!QFileInfo(baza.folder).isDir()) return QStringLiteral("Folder nie istnieje: ") + QDir::toNativeSeparators(baza.folder);
    if (baza.haslo != baza.powtorzenie) return QStringLiteral("Powtórzone hasło różni się od hasła.");
    if (QFileInfo::exists(NowaBazaPlik(baza))) return QStringLiteral("Plik już istnieje: ") + NowaBazaPlik(baza);
    // Names are compared without case, so "firma" clashes with a registered "Firma".
    for (const QString& n : RegisteredDatabases())
        if (n.compare(nazwa, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Baza o nazwie „%1” jest już na liście baz.").arg(n);
    return QString();
}

QString UtworzNowaBaze(const NowaBaza& baza, const QDate& today) {
    // The check runs again here, so no caller can create a database without it.
    if (const QString blad = NowaBazaBlad(baza); !blad.isEmpty()) throw Failure(blad);
    const QString plik = NowaBazaPlik(baza);
    try {
        {
            // The inner scope ends the mask before setPermissions, so only creating the file runs
            // under it.
            TylkoWlasciciel maska;
            if (baza.demo) AddDemoData(plik, baza.haslo, today);
            else CreateCompanyDatabase(plik, baza.haslo);
        }
        // The company's data and its users' password hashes: nobody else reads them.
        if (!QFile::setPermissions(plik, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Failure(QStringLiteral("Nie można ustawić praw dostępu do pliku: ") + plik);
        RegisterDatabase(baza.nazwa.trimmed(), plik);
        if (!RegisteredDatabases().contains(baza.nazwa.trimmed()))
            throw Failure(QStringLiteral("Nie można dopisać bazy do listy baz programów."));
    } catch (...) {
        // The check above refused an existing file, so this removes only a file that this call
        // created.
        QFile::remove(plik);
        throw;
    }
    return plik;
}

}  // namespace fundor
