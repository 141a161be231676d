# Every window of the program has its form. A source named as a window (a window prefix and a
# capital: karUMUMO, dlgZamMies, frmRichBox, rapView) is listed under WINDOWS with <name>.ui beside
# it. A file beside a window that is not one takes another name (dokUMUMO_zapis.cpp, kartoteka.cpp).
set(ZELMOR_WINDOW_NAME "^(kar|dok|daj|dlg|slo|frm|kre|rap)[A-Z][A-Za-z0-9]*$")

# Sources named as windows that are none.
set(ZELMOR_NOT_WINDOWS)

# Windows still built in code until their forms land: none now.
set(ZELMOR_WINDOWS_WITHOUT_FORM)

# zelmor_check_forms(<dir> SOURCES <.cpp...> FORMS <.ui...> WINDOWS <.cpp...>): stops the configure
# when a source of <dir> named as a window is not a window with its form.
function(zelmor_check_forms dir)
  cmake_parse_arguments(Z "" "" "SOURCES;FORMS;WINDOWS" ${ARGN})
  foreach(src ${Z_SOURCES})
    get_filename_component(base ${src} NAME_WE)
    if(NOT base MATCHES "${ZELMOR_WINDOW_NAME}" OR base IN_LIST ZELMOR_NOT_WINDOWS)
      continue()
    endif()
    if(NOT src IN_LIST Z_WINDOWS)
      message(FATAL_ERROR "${dir}/${src}: named as a window, so it is listed under WINDOWS with ${base}.ui "
                          "beside it (a file that is no window takes another name)")
    endif()
    if(base IN_LIST ZELMOR_WINDOWS_WITHOUT_FORM)
      if(${base}.ui IN_LIST Z_FORMS)
        message(WARNING "${dir}/${base}.ui: the form has landed; take ${base} off ZELMOR_WINDOWS_WITHOUT_FORM")
      endif()
    elseif(NOT ${base}.ui IN_LIST Z_FORMS)
      message(FATAL_ERROR "${dir}/${src}: a window needs its form ${base}.ui beside it")
    endif()
  endforeach()
endfunction()
