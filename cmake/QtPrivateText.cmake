# The report's PDF text reads the glyphs Qt shaped from Qt's private text types (QTextItemInt,
# QFontEngine, QGlyphLayout, QRawFontPrivate). Qt changes them between versions without notice, so
# the configure stops on a Qt they have not been tried with, and when their headers are missing,
# rather than the compile failing inside a Qt header.
#
# Tried with Qt 6.4.2 (Debian 12). -DZELMOR_UNTRIED_QT=ON builds with another Qt at one's own risk.
set(ZELMOR_QT_TRIED_FROM 6.4)
set(ZELMOR_QT_TRIED_BELOW 6.5)

# zelmor_check_qt_private(<Qt version> <folder of QtGui's private headers>)
function(zelmor_check_qt_private version private)
  if(NOT ZELMOR_UNTRIED_QT AND (version VERSION_LESS ZELMOR_QT_TRIED_FROM OR NOT version VERSION_LESS ZELMOR_QT_TRIED_BELOW))
    message(FATAL_ERROR "Qt ${version} has not been tried: the report's PDF text uses Qt's private text "
      "API, which changes between Qt versions, and it has been tried with Qt ${ZELMOR_QT_TRIED_FROM}.x only. "
      "Build with Qt ${ZELMOR_QT_TRIED_FROM}, or pass -DZELMOR_UNTRIED_QT=ON to try this one.")
  endif()
  if(NOT EXISTS "${private}/qtextengine_p.h")
    message(FATAL_ERROR "Qt's private headers are missing (no ${private}/qtextengine_p.h): "
      "install qt6-base-private-dev (Debian) or your Qt's private development files.")
  endif()
endfunction()

# Run as a script (cmake -DQT_VERSION=... -DQT_PRIVATE=... -P QtPrivateText.cmake), for its test.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zelmor_check_qt_private("${QT_VERSION}" "${QT_PRIVATE}")
endif()
