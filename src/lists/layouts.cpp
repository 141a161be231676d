/*
 * Builds the registry keys that hold saved layouts for each caption and the current screen width,
 * converts between pixels and twips at the primary screen's horizontal DPI, and reads saved
 * numbers leniently. BarsSetWidth reads each band's width from BarsKey and then applies the row
 * limit and a fallback width. BarsSaveWidth writes each band's width back under the same key.
 */
#include "lists/layouts.h"

#include "core/registry.h"
#include "core/settings.h"
#include "lists/services.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <climits>
#include <cmath>

namespace lists {

namespace {

// Falls back to 96 when there is no primary screen or its DPI is not positive, so the conversions
// below never divide by zero.
int dpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? int(std::lround(dpi)) : 96;
}

QString bandName(int band) { return QStringLiteral("Bar %1 Width").arg(band); }

}  // namespace

int ScreenWidth() {
    if (state().screenWidthOverride > 0) return state().screenWidthOverride;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

// 1440 twips make an inch: at 96 dpi, 96 pixels give 1440 twips, and 1440 twips give 96 pixels
// back.
int PixelsToTwips(int pixels) { return int(std::lround(double(pixels) * 1440.0 / dpiX())); }
int TwipsToPixels(int twips) { return int(std::lround(double(twips) * dpiX() / 1440.0)); }

qint64 LayoutNumber(const QString& text) {
    // Only a leading number counts: "12,5" reads as 12, and "abc" gives 0.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return 0;
    const double d = m.captured(1).toDouble();
    // Non-finite values, and values beyond 9e15, give 0, so the rounded result always fits a
    // qint64.
    if (!std::isfinite(d) || std::fabs(d) > 9e15) return 0;
    return qint64(std::nearbyint(d));
}

QString ColumnsSwitchName(const QString& caption) { return QStringLiteral("Kol ") + caption; }

QString ColumnsKey(const QString& caption) {
    return core::ProgramKeyPath() + QStringLiteral("\\Kol ") + caption + QLatin1Char('\\') + QString::number(ScreenWidth());
}

QString BarsKey(const QString& caption) {
    return core::ProgramKeyPath() + QStringLiteral("\\Bar ") + caption + QLatin1Char('\\') + QString::number(ScreenWidth());
}

void BarsSetWidth(CoolBands& bar, const QString& caption, int rowLimit) {
    bool applied = false;
    try {
        const QString key = BarsKey(caption);
        for (int i = 1; i <= bar.BandCount(); ++i) {
            const qint64 width = LayoutNumber(core::RegStringRead(key, bandName(i), QStringLiteral("0")));
            // A zero, negative or oversized saved width leaves the band as it is.
            if (width > 0 && width <= INT_MAX) {
                bar.SetBandWidth(i, int(width));
                applied = true;
            }
        }
    } catch (...) {
    }
    // Runs even when the reading threw, so the row limit and the fallback still apply.
    try {
        if (bar.RowCount() > rowLimit) {
            for (int i = 1; i <= bar.BandCount(); ++i) bar.SetBandWidth(i, bar.BandMinWidth(i));
            applied = true;
        }
        if (!applied && bar.BandCount() > 0) bar.SetBandWidth(bar.BandCount(), 5000);
    } catch (...) {
    }
    QCoreApplication::processEvents();
}

void BarsSaveWidth(CoolBands& bar, const QString& caption) {
    try {
        const QString key = BarsKey(caption);
        // The saves run between the batch's creation and its commit; a throw skips the commit.
        core::RegBatch zapis;
        for (int i = 1; i <= bar.BandCount(); ++i)
            core::RegStringSave(key, bandName(i), QString::number(bar.BandWidth(i)));
        zapis.commit();
    } catch (...) {
    }
}

}  // namespace lists
