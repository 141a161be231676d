// Windows drawn with absolutely placed controls, fitted to the font they are shown in.
#pragma once

class QWidget;

namespace core {

// Fits a window to its font. The windows were drawn for a 9 pt face whose line is 14 px; a face
// with a taller line or wider letters (or a larger size) would cut their texts. The controls of
// every container without a layout are placed and sized in proportion to the font's line and
// average letter (never below the drawn geometry); then every text control is made as high as its
// font's line and as wide as its text, growing into free space clear of its neighbours; the frames
// and the window grow to hold what they contain. A geometry the window's own code set since the
// last fit is taken as drawn. Done by the form registry when a program window is first shown and
// whenever its font changes; a window that resizes itself in code calls it again after.
void FormCzcionka(QWidget* form);
// Whether a window was fitted, and to another font than it has now.
bool FormCzcionkaDopasowana(const QWidget* form);
bool FormCzcionkaNieaktualna(const QWidget* form);

// A drawing (or a window) whose parts its window places itself: they are left where the window puts
// them; a drawing keeps its size and moves with the controls around it.
void FormUkladWlasny(QWidget* container);

}  // namespace core
