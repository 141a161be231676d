#include "platform/profile/profile.h"

#include "platform/profile/cp1250.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace profile {

namespace {

enum class Encoding { Cp1250, Utf8Bom };

struct Document {
    QStringList lines;
    Encoding encoding = Encoding::Cp1250;
};

const QByteArray kBom("\xEF\xBB\xBF");

bool Load(const QString& path, Document& doc) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    QString text;
    doc.encoding = Encoding::Cp1250;
    if (bytes.startsWith(kBom)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(bytes.mid(kBom.size()));
        if (!utf8.hasError()) {
            text = decoded;
            doc.encoding = Encoding::Utf8Bom;
        }
    }
    // A mark before text that is no UTF-8 after all is dropped rather than read as letters.
    if (doc.encoding == Encoding::Cp1250) text = FromCp1250(bytes.startsWith(kBom) ? bytes.mid(kBom.size()) : bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    doc.lines = text.split(QLatin1Char('\n'));
    if (!doc.lines.isEmpty() && doc.lines.last().isEmpty()) doc.lines.removeLast();
    return true;
}

bool Save(const QString& path, const Document& doc) {
    QString text;
    for (const QString& line : doc.lines) text += line + QStringLiteral("\r\n");
    const QByteArray bytes = doc.encoding == Encoding::Utf8Bom ? kBom + text.toUtf8() : ToCp1250(text);
    // Written whole and renamed into place, so a reader never sees half a file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(bytes);
    return f.commit();
}

bool SameName(const QString& a, const QString& b) { return a.toCaseFolded() == b.toCaseFolded(); }

// True for a section line, with its name.
bool SectionLine(const QString& line, QString* name = nullptr) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return false;
    if (name) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        *name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    }
    return true;
}

// A "key=value" line gives true with its parts; comments and other lines give false.
bool KeyLine(const QString& line, QString& key, QString* value = nullptr) {
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('['))) return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    key = t.left(eq).trimmed();
    if (value) {
        QString v = t.mid(eq + 1).trimmed();
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// The lines [first, end) of the first section of that name: first is the line after the header.
bool FindSection(const Document& doc, const QString& section, qsizetype& first, qsizetype& end) {
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        QString name;
        if (!SectionLine(doc.lines[i], &name) || !SameName(name, section)) continue;
        first = i + 1;
        end = first;
        while (end < doc.lines.size() && !SectionLine(doc.lines[end])) ++end;
        return true;
    }
    return false;
}

// A line break inside a name or value would split the line and could make up sections or keys
// of its own, so it is written as a space.
QString OneLine(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

}  // namespace

QString Read(const QString& file, const QString& section, const QString& key, const QString& def, int bufferSize) {
    QString result = def;
    Document doc;
    qsizetype first = 0, end = 0;
    if (Load(file, doc) && FindSection(doc, section, first, end)) {
        for (qsizetype i = first; i < end; ++i) {
            QString k, v;
            if (KeyLine(doc.lines[i], k, &v) && SameName(k, key)) {
                result = v;
                break;
            }
        }
    }
    const qsizetype room = qMax(0, bufferSize - 1);
    if (result.size() > room) result.truncate(room);
    return result;
}

bool Write(const QString& file, const QString& section, const QString& key, const QString& value) {
    Document doc;
    if (QFile::exists(file) && !Load(file, doc)) return false;
    const QString name = OneLine(section).trimmed();
    const QString k = OneLine(key).trimmed();
    const QString v = OneLine(value);
    qsizetype first = 0, end = 0;
    if (!FindSection(doc, name, first, end)) {
        doc.lines << QLatin1Char('[') + name + QLatin1Char(']') << k + QLatin1Char('=') + v;
        return Save(file, doc);
    }
    for (qsizetype i = first; i < end; ++i) {
        QString existing;
        if (KeyLine(doc.lines[i], existing) && SameName(existing, k)) {
            doc.lines[i] = existing + QLatin1Char('=') + v;
            return Save(file, doc);
        }
    }
    // After the section's last line that is not blank, so blank lines keep separating sections.
    qsizetype at = end;
    while (at > first && doc.lines[at - 1].trimmed().isEmpty()) --at;
    doc.lines.insert(at, k + QLatin1Char('=') + v);
    return Save(file, doc);
}

QStringList Sections(const QString& file) {
    QStringList names;
    Document doc;
    if (!Load(file, doc)) return names;
    for (const QString& line : doc.lines) {
        QString name;
        if (!SectionLine(line, &name)) continue;
        bool seen = false;
        for (const QString& n : names) seen = seen || SameName(n, name);
        if (!seen) names << name;
    }
    return names;
}

QStringList Keys(const QString& file, const QString& section) {
    QStringList names;
    Document doc;
    qsizetype first = 0, end = 0;
    if (!Load(file, doc) || !FindSection(doc, section, first, end)) return names;
    for (qsizetype i = first; i < end; ++i) {
        QString k;
        if (!KeyLine(doc.lines[i], k)) continue;
        bool seen = false;
        for (const QString& n : names) seen = seen || SameName(n, k);
        if (!seen) names << k;
    }
    return names;
}

}  // namespace profile
