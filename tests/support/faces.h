// Faces of each kind a user may name in a template, as this system has them installed.
#pragma once

#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace testsupport {

enum class FaceKind {
    TrueType,  // glyf outlines
    Cff,       // OpenType with CFF outlines
    Type1,     // no tables at all
};

// The first of `families` for which Qt finds a face of that family and kind; "" when none.
// (The URW faces come both as OpenType and as Type 1: which one fontconfig gives is the system's.)
inline QString InstalledFace(const QStringList& families, FaceKind kind) {
    const auto found = std::find_if(families.begin(), families.end(), [&](const QString& family) {
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        if (raw.familyName() != family) return false;
        switch (kind) {
        case FaceKind::TrueType: return !raw.fontTable("glyf").isEmpty();
        case FaceKind::Cff: return !raw.fontTable("CFF ").isEmpty();
        case FaceKind::Type1: return raw.fontTable("head").isEmpty();
        }
        return false;
    });
    return found == families.end() ? QString() : *found;
}

// Whether the PDF's bytes hold a font object of `family`, under the name a writer gives it: the
// family without spaces, after a subset's tag when it has one.
inline bool NamesFont(const QByteArray& pdf, const QString& family) {
    const QRegularExpression named(QStringLiteral("/BaseFont /([A-Z]{6}\\+)?") +
                                   QRegularExpression::escape(QString(family).remove(QLatin1Char(' '))));
    return named.match(QString::fromLatin1(pdf)).hasMatch();
}

// The sans faces users' desktops commonly default to: the windows are tried in each.
inline const QStringList kDesktopFaces = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),
                                          QStringLiteral("Liberation Sans")};

// Whether the system has `family` itself, not a substitute for it.
inline bool FaceInstalled(const QString& family) { return QFontInfo(QFont(family)).family() == family; }

}  // namespace testsupport
