// The pictures of the preview's tool bar buttons, drawn at run time as the main window's are.
#pragma once

#include <QIcon>
#include <QString>

namespace preview {

// The picture of the button with `tag`: "Print", "First", "Prev", "Next", "Last", "Page",
// "Width"; an empty icon for any other tag.
QIcon PrzyciskObraz(const QString& tag);

}  // namespace preview
