// Saved window layouts: registry places per window caption and screen width, the reading of saved
// numbers, and the tool bands of a cool bar. Column widths are in widgetLayout.h.
#pragma once

#include <QString>

namespace lists {

// Width of the primary screen in pixels (the layouts are kept per screen width).
int ScreenWidth();

// Twips, the unit the layouts are saved in, and pixels of the screen.
int PixelsToTwips(int pixels);
int TwipsToPixels(int twips);

// A saved number: the number at the start of the text, rounded to a whole number (half to even);
// what follows is ignored, a decimal comma included; no number gives 0.
qint64 LayoutNumber(const QString& text);

// "Kol " + caption under the program key (the switch), and the key with the column widths of this
// caption and screen width.
QString ColumnsSwitchName(const QString& caption);
QString ColumnsKey(const QString& caption);
// The key with the band widths of this caption and screen width.
QString BarsKey(const QString& caption);

// A bar of tool bands, as BarsSetWidth and BarsSaveWidth use it. Bands are numbered from 1;
// widths are in twips.
class CoolBands {
public:
    virtual ~CoolBands() = default;
    virtual int BandCount() const = 0;
    virtual int BandWidth(int band) const = 0;
    virtual void SetBandWidth(int band, int twips) = 0;
    virtual int BandMinWidth(int band) const = 0;
    // The rows the bands are laid out in now.
    virtual int RowCount() const = 0;
};

// Restores the band widths saved for this caption and screen width; bands that would then need
// more rows than `rowLimit` all take their minimum width; when nothing was applied the last band
// becomes 5000 twips wide. Never reports.
void BarsSetWidth(CoolBands& bar, const QString& caption, int rowLimit);
// Saves every band's width for this caption and the current screen width. Never reports.
void BarsSaveWidth(CoolBands& bar, const QString& caption);

}  // namespace lists
