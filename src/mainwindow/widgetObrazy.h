// The pictures of the main window, the splash and the about box, drawn at run time so that the
// program ships no image files.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace mainwindow {

// The toolbar images, numbered 1 to 7 in toolbar order.
QIcon ToolbarImage(int index);
// The program's logo (also its window icon), the family's logo and the maker's logo.
QPixmap LogoProgramu(const QSize& size);
QPixmap LogoPakietu(const QSize& size);
QPixmap LogoProducenta(const QSize& size);
// The program's name as lettering.
QPixmap NapisProgramu(const QSize& size);

}  // namespace mainwindow
