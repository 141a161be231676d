#include "core/fieldops.h"

#include "core/fieldlabels.h"

#include "core/errorshow.h"
#include "core/state.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include <cmath>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace core {
namespace {

// ---- RstToText

QString timeText(const QTime& time, const QLocale& locale) {
    // The long form carries seconds; its time-zone part means nothing for a stored local time.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

QString valueText(const dao::Value& v, dao::DataType type) {
    if (dao::IsNull(v)) return QString();
    if (type == dao::DataType::Boolean || v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");

    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (v.metaType() == QMetaType::fromType<dao::Currency>())
        return v.value<dao::Currency>().format(dao::Currency::kShortest, locale.decimalPoint(), {}, locale.negativeSign());
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QDate:
        return DataKrotka(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        QString s = DataKrotka(dt.date());
        if (dt.time() != QTime(0, 0)) s += QLatin1Char(' ') + timeText(dt.time(), locale);
        return s;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        return locale.toString(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return locale.toString(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // 15 significant digits, as much as a double holds faithfully.
        return locale.toString(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

QString rstToText(const dao::Recordset& rs, int index, const QString& name) {
    QString table, field = name;
    try {
        if (index < 0) throw dao::DaoError(dao::ErrItemNotFound, QStringLiteral("Item not found in this collection."));
        const dao::FieldInfo& info = rs.Field(index);
        table = info.sourceTable;
        field = info.name;
        return valueText(rs.Get(index), info.type);
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RstToText(") + table + QLatin1Char('.') + field + QLatin1Char(')'), e);
        return QString();
    }
}

// ---- OkresParse

// Reads a number from the start of a text as the program always did: leading blanks skipped, then
// sign, digits, a decimal point and an exponent as far as they go; no digits give 0.
std::optional<double> leadingNumber(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r')) ++i;
    QString text;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) text += s[i++];
    bool digits = false;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') text += s[i++], digits = true;
    if (i < s.size() && s[i] == u'.') {
        text += s[i++];
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') text += s[i++], digits = true;
    }
    if (!digits) return 0.0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exponent += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') exponent += s[j++], expDigits = true;
        if (expDigits) text += exponent;
    }
    bool ok = false;
    const double d = text.toDouble(&ok);  // C locale
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Whole number, halves to the even neighbour, when it lies in [low, high].
std::optional<int> wholeIn(std::optional<double> d, int low, int high) {
    if (!d) return std::nullopt;
    const double r = std::nearbyint(*d);
    if (r < low || r > high) return std::nullopt;
    return int(r);
}

// ---- paths

bool isSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}

// The parent folder's name as the file system object gave it: empty for a root or a bare name.
QString parentFolderName(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && isSeparator(path[end - 1])) --end;
    qsizetype i = end - 1;
    while (i >= 0 && !isSeparator(path[i])) --i;
    if (i < 0) return QString();             // bare name, or a root such as "C:"
    if (i + 1 == end) return QString();      // the path is a root itself ("/", "C:\")
    qsizetype stop = i;
    while (stop > 0 && isSeparator(path[stop - 1])) --stop;
    if (stop == 0) return path.left(1);      // "/a" -> "/"
#ifdef Q_OS_WIN
    if (stop == 2 && path[1] == u':') return path.left(3);  // "C:\a" -> "C:\"
#endif
    return path.left(stop);
}

bool folderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// ---- logo files

constexpr qint64 kChunk = 16384;

// The logo files written in this run; removed at exit, so company pictures do not pile up.
struct LogoFiles {
    std::mutex mutex;
    std::vector<QString> paths;
    ~LogoFiles() {
        for (const QString& p : paths) QFile::remove(p);
    }
    void add(const QString& p) {
        std::lock_guard<std::mutex> lock(mutex);
        paths.push_back(p);
    }
};

LogoFiles& logoFiles() {
    static LogoFiles files;
    return files;
}

// A per-user folder that only its owner can enter.
QString privateFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty()) throw std::runtime_error("Brak folderu danych użytkownika.");
    const QString dir = QDir(base).filePath(QStringLiteral("logo"));
    if (!QDir().mkpath(dir) ||
        !QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw std::runtime_error(("Nie można przygotować folderu: " + dir).toStdString());
    return dir;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

QString RstCheckText(dao::Database& database, const dao::Recordset& recordset, const QString& table) {
    const std::optional<dao::TableDef> def = database.GetTableDef(table);
    if (!def) throw dao::DaoError(dao::ErrItemNotFound, QStringLiteral("Item not found in this collection: ") + table);
    for (int i = 0; i < recordset.FieldCount(); ++i) {
        const QString name = recordset.Field(i).name;
        const dao::FieldInfo* column = def->field(name);
        if (!column)
            throw dao::DaoError(dao::ErrItemNotFound, QStringLiteral("Item not found in this collection: ") + name);
        // Named by its validation text, else as its form labels it, else by the column itself.
        QString shown = column->validationText.toUpper();
        if (shown.isEmpty()) shown = FieldLabel(table, column->name);
        if (shown.isEmpty()) shown = column->name.toUpper();
        const dao::Value value = recordset.Get(i);
        // An AutoNumber is given by the database on the write: a new row has none yet; nor has a
        // new row the value its table gives a field left out.
        const bool given = column->autoIncrement ||
                           (column->hasDefault && recordset.GetEditMode() == dao::Recordset::EditMode::Add);
        if (column->required && !given && dao::IsNull(value))
            return QStringLiteral("Wymagane jest wprowadzenie danych do pola [") + shown +
                   QStringLiteral("]. Wprowadź dane i spróbuj ponownie.");
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty() && !column->allowZeroLength)
            return QStringLiteral("Pole [") + shown + QStringLiteral("] nie może być puste. Wprowadź dane i spróbuj ponownie.");
    }
    return QString();
}

bool RstCheck(dao::Database& database, const dao::Recordset& recordset, const QString& table) {
    try {
        const QString blad = RstCheckText(database, recordset, table);
        if (blad.isEmpty()) return true;
        ui::MsgBox(blad, ui::Buttons::Ok, ui::Icon::Information);
        return false;
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RstCheck"), e);
        return false;
    }
}

QString DataKrotka(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

QString RstToText(const dao::Recordset& recordset, const QString& field) {
    return rstToText(recordset, recordset.FieldIndex(field), field);
}

QString RstToText(const dao::Recordset& recordset, int index) {
    return rstToText(recordset, index < recordset.FieldCount() ? index : -1, QString::number(index));
}

dao::Value TextToRst(const dao::Value& value) {
    if (dao::IsNull(value)) return dao::Null();
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) return dao::Null();
    return value;
}

void OkresParse(const dao::Value& text, int& month, int& year) {
    if (dao::IsNull(text)) {
        month = 0;
        year = 0;
        return;
    }
    const QString s = text.toString();
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot <= 0) return;
    if (const auto m = wholeIn(leadingNumber(QStringView(s).left(dot)), 0, 255)) month = *m;
    if (const auto y = wholeIn(leadingNumber(QStringView(s).mid(dot + 1)), -32768, 32767)) year = *y;
}

void PathSplit(const QString& path, QString& folder, QString& file) {
    qsizetype i = path.size() - 1;
    while (i >= 0 && !isSeparator(path[i])) --i;
    if (i < 0) {
        folder.clear();
        file = path;
        return;
    }
    folder = path.left(i);
    file = path.mid(i + 1);
}

bool OkresSprawdz(const QDate& date, int& year, int& month) {
    State& s = state();
    bool found = false;
    try {
        if (!date.isValid()) throw std::invalid_argument("Brak daty dokumentu.");
        year = date.year();
        month = date.month();
        if (!session::state().BazaDanych) throw dao::DaoError(dao::ErrGeneric, QStringLiteral("No database is open."));
        dao::CloseQuietly(s.BazaRecordset);
        s.BazaRecordset = session::state().BazaDanych->OpenRecordset(
            QStringLiteral("SELECT * FROM dboko WHERE Rok = ? And Miesiac = ?"), dao::RecordsetType::Snapshot,
            {year, month});
        found = !s.BazaRecordset->IsEOF();
    } catch (const std::exception& e) {
        // A lookup that fails must never accept the date; a file another user keeps busy is told
        // as such, not as a date outside the periods.
        dao::CloseQuietly(s.BazaRecordset);
        if (FileBusy(e)) {
            ErrorShowSave(QStringLiteral("OkresSprawdz"), e);
            return false;
        }
    } catch (...) {
    }
    dao::CloseQuietly(s.BazaRecordset);
    if (!found)
        ui::MsgBox(QStringLiteral("Data dokumentu nie należy do zdefiniowanych okresów obliczeniowych bazy. "
                                  "Zmień datę lub zdefiniuj okres obliczeniowy dla podanej daty. "
                                  "Definicja okresów obliczeniowych - patrz: menu Słownik polecenie "
                                  "Okresy obliczeniowe."),
                   ui::Buttons::Ok, ui::Icon::Warning);
    return found;
}

bool CreateFolderAll(const QString& path) {
    try {
        if (folderExists(path)) return true;
        // Walk up to the nearest folder that exists; without one (no drive, no share) create nothing.
        QStringList missing;
        QString p = path;
        while (!folderExists(p)) {
            missing.prepend(p);
            p = parentFolderName(p);
            if (p.isEmpty()) return false;
        }
        for (const QString& folder : missing) {
            if (!QDir().mkdir(folder) && !folderExists(folder))
                throw std::runtime_error(("Nie można utworzyć folderu: " + folder).toStdString());
        }
        return folderExists(path);
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("CreateFolderAll"), ProgramError(75, QString::fromUtf8(e.what())));
        return false;
    }
}

void LogoRead(dao::Database& database, QString& path) {
    std::unique_ptr<dao::Recordset> rs;
    std::unique_ptr<QTemporaryFile> file;
    try {
        const QString column = QStringLiteral("logo");
        rs = database.OpenRecordset(QStringLiteral("SELECT logo FROM dbfir"), dao::RecordsetType::Snapshot);
        if (rs->IsEOF()) {
            rs->Close();
            return;
        }
        // The company dialog stores exactly the picture file's bytes; they go back unchanged.
        // Null or empty has no size; the value itself is not read whole.
        const qint64 length = rs->FieldSize(column);
        if (length <= 0) {
            rs->Close();
            return;
        }

        // A fresh owner-only file with a name nobody can guess ahead, in a folder only the user
        // can enter: a fixed name in a shared folder could be swapped for a link.
        file = std::make_unique<QTemporaryFile>(QDir(privateFolder()).filePath(QStringLiteral("logo-XXXXXX.tmp")));
        file->setAutoRemove(false);
        if (!file->open()) throw std::runtime_error(file->errorString().toStdString());

        // The odd-sized piece first, then whole pieces: never more than one piece in memory.
        qint64 offset = 0;
        qint64 piece = length % kChunk;
        if (piece == 0) piece = kChunk;
        while (offset < length) {
            const QByteArray data = rs->GetChunk(column, offset, piece);
            if (data.size() != piece || file->write(data) != piece)
                throw std::runtime_error(("Błąd zapisu pliku: " + file->fileName()).toStdString());
            offset += piece;
            piece = kChunk;
        }
        if (!file->flush()) throw std::runtime_error(file->errorString().toStdString());
        file->close();
        rs->Close();
        path = file->fileName();
        logoFiles().add(path);
    } catch (const std::exception& e) {
        if (file) {
            file->close();
            file->remove();
        }
        path.clear();
        ErrorShow(QStringLiteral("LogoRead"), e);
        dao::CloseQuietly(rs);
    }
}

}  // namespace core
