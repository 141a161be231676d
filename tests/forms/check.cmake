# Runs the forms check on a made-up folder listing: cmake -DSOURCES=a|b -DFORMS=... -DWINDOWS=...
# [-DEXEMPT=...] -P check.cmake (lists joined with "|", which a test command passes intact).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ZelmorForms.cmake)
foreach(v SOURCES FORMS WINDOWS EXEMPT)
  string(REPLACE "|" ";" ${v} "${${v}}")
endforeach()
if(DEFINED EXEMPT)
  set(ZELMOR_WINDOWS_WITHOUT_FORM ${EXEMPT})
endif()
zelmor_check_forms(probe SOURCES ${SOURCES} FORMS ${FORMS} WINDOWS ${WINDOWS})
message(STATUS "forms check passed")
