# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# zelmor_logic(<target> [DEPS <libs...>]): a folder's logic library from its non-window sources
# (every .cpp that has no .ui beside it and is not listed as a window). Logic never links Widgets.
function(zelmor_logic target)
  cmake_parse_arguments(Z "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${Z_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui ${Z_DEPS})
endfunction()

# zelmor_windows(<target> SOURCES ... [DEPS ...]): a folder's windows (.ui + .h + .cpp).
function(zelmor_windows target)
  cmake_parse_arguments(Z "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${Z_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport ${Z_DEPS})
endfunction()

# zelmor_test(<name> [DEPS ...]): one GoogleTest executable from every .cpp of the current folder.
function(zelmor_test name)
  cmake_parse_arguments(Z "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${Z_DEPS} testsupport GTest::gtest GTest::gmock)
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(TARGET fundor)
    add_dependencies(${name} fundor)
    list(APPEND props ENVIRONMENT_MODIFICATION "ZELMOR_FUNDOR=set:$<TARGET_FILE:fundor>")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# zelmor_folder(<name> [DEPS logic deps...] [UI_DEPS window deps...]): the usual folder. Every .cpp
# whose name starts with a window prefix (dlg frm mdi kar dok daj slo kre rap) or "widget" goes to <name>_ui with
# its .ui and .h; the rest is the logic library <name>.
function(zelmor_folder name)
  cmake_parse_arguments(Z "" "" "DEPS;UI_DEPS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(logic ${all})
  set(windows ${all})
  set(win_re "/(dlg|frm|mdi|kar|dok|daj|slo|kre|rap|widget)[A-Za-z0-9_]*\\.cpp$")
  list(FILTER logic EXCLUDE REGEX "${win_re}")
  list(FILTER windows INCLUDE REGEX "${win_re}")
  zelmor_logic(${name} SOURCES ${logic} DEPS ${Z_DEPS})
  if(windows)
    file(GLOB uis CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    zelmor_windows(${name}_ui SOURCES ${windows} ${uis} DEPS ${name} ${Z_UI_DEPS})
  endif()
endfunction()
