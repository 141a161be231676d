// HTML 3.2, HTML 3.2 extended and DHTML 4.0 (24, 25, 32): the laid-out pages as tables, one line of
// a page a row, in one file or in one file per page. The three codes write the same HTML.
#include "platform/export/detail.h"

#include <QFileInfo>

#include <algorithm>

namespace exporter {

namespace {

QString Escaped(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    out.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}

QString Cell(const PositionedText* t, int span) {
    QString out = span > 1 ? QStringLiteral("<td colspan=\"%1\">").arg(span) : QStringLiteral("<td>");
    if (t) {
        const QString text = Escaped(t->text);
        out += t->bold ? QLatin1String("<b>") + text + QLatin1String("</b>") : text;
    }
    return out + QLatin1String("</td>");
}

// The rows of a page: texts of one line (as PageLines groups them) left to right. The page's
// columns are the left edges its texts start at, so a text stands in the column of every text
// with its left edge, whatever a line leaves empty (a sum row under its list), and spans the
// columns up to the line's next text.
QString PageTable(const PageView& page) {
    const QList<QList<PositionedText>> lines = detail::Lines(page);
    QList<int> edges;
    for (const QList<PositionedText>& line : lines)
        for (const PositionedText& t : line) edges << t.x;
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const auto column = [&edges](int x) { return int(std::lower_bound(edges.begin(), edges.end(), x) - edges.begin()); };
    QString out = QStringLiteral("<table class=\"strona\">\n");
    for (const QList<PositionedText>& line : lines) {
        out += QLatin1String("<tr>");
        int at = 0;
        for (qsizetype k = 0; k < line.size(); ++k) {
            const int start = std::max(at, column(line[k].x));
            if (start > at) out += Cell(nullptr, start - at);
            const int end = std::max(start + 1, k + 1 < line.size() ? column(line[k + 1].x) : int(edges.size()));
            out += Cell(&line[k], end - start);
            at = end;
        }
        out += QLatin1String("</tr>\n");
    }
    return out + QLatin1String("</table>\n");
}

QString Head(const QString& title) {
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + Escaped(title) +
           QStringLiteral("</title>\n</head>\n<body>\n");
}

const QString kTail = QStringLiteral("</body>\n</html>\n");

// Links to the first, previous, next and last page; `target(n)` is the address of page n (0-based).
template <typename Target>
QString Navigator(int page, int count, Target target) {
    QStringList links;
    auto link = [&](const QString& label, int to, bool enabled) {
        links << (enabled ? QStringLiteral("<a href=\"%1\">%2</a>").arg(target(to).toHtmlEscaped(), label) : label);
    };
    link(QStringLiteral("Pierwsza"), 0, page > 0);
    link(QStringLiteral("Poprzednia"), page - 1, page > 0);
    link(QStringLiteral("Następna"), page + 1, page < count - 1);
    link(QStringLiteral("Ostatnia"), count - 1, page < count - 1);
    return QStringLiteral("<p class=\"nawigator\">") + links.join(QLatin1String(" | ")) +
           QStringLiteral(" (strona %1 z %2)</p>\n").arg(page + 1).arg(count);
}

}  // namespace

QString HtmlPageFile(const QString& path, int page) {
    if (page == 0) return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size());
    return base + QStringLiteral("_%1").arg(page + 1) + suffix;
}

Result WriteHtml(const RapEksportOpcje& o, const ExportSource& source) {
    const QString path = o.DiskFileName;
    const int count = int(source.pages.size());
    QList<QPair<QString, QByteArray>> files;
    if (o.HTMLEnableSeparatedPages && count > 1) {
        for (int p = 0; p < count; ++p) {
            QString html = Head(source.title) + PageTable(source.pages[p]);
            if (o.HTMLHasPageNavigator)
                html += Navigator(p, count, [&](int n) { return QFileInfo(HtmlPageFile(path, n)).fileName(); });
            files.append({HtmlPageFile(path, p), (html + kTail).toUtf8()});
        }
    } else {
        QString html = Head(source.title);
        for (int p = 0; p < count; ++p) {
            html += QStringLiteral("<div id=\"strona%1\">\n").arg(p + 1) + PageTable(source.pages[p]);
            if (o.HTMLHasPageNavigator && count > 1)
                html += Navigator(p, count, [](int n) { return QStringLiteral("#strona%1").arg(n + 1); });
            html += QLatin1String("</div>\n");
        }
        files.append({path, (html + kTail).toUtf8()});
    }
    return detail::SaveFiles(files);
}

}  // namespace exporter
