# zoetra_library(<name> DIR <folder> [DEPS <targets>...] [PCH STANDARD|QT|WIDGETS])
# One static library per kit folder. Sources are the .cpp files of the folder
# (recursively); the link list is the layer rule: a library may only link what
# lies below it. Libraries build as unity builds (eight files to a unit) unless
# ZOETRA_UNITY_BUILD is off, so helpers in anonymous namespaces need names of
# their own across a library, and each file includes what it uses.
function(zoetra_library name)
  cmake_parse_arguments(ARG "" "DIR;PCH" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${ARG_DIR}/*.hpp)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(NOT ARG_PCH)
    set(ARG_PCH QT)
  endif()
  zoetra_precompile(${name} ${ARG_PCH})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${ZOETRA_UNITY_BUILD})
endfunction()

# The headers nearly every file of a target parses, compiled once for the whole
# build and shared by every target of a kind: the standard library's common
# parts (STANDARD), with Qt's core classes and QCoro's tasks (QT), with
# GoogleTest (TEST), with the widgets the views build on (WIDGETS).
set(ZOETRA_PCH_STANDARD <string> <string_view> <vector> <map> <optional> <memory> <functional>
  <filesystem> <algorithm> <chrono> <variant>)
set(ZOETRA_PCH_QT ${ZOETRA_PCH_STANDARD} <QObject> <QString> <QByteArray> <QJsonObject> <QJsonArray>
  <QTimer> <QCoro/QCoroTask>)
set(ZOETRA_PCH_TEST ${ZOETRA_PCH_QT} <fstream> <gtest/gtest.h>)
# The tests that drive the views keep the TEST kind: with these widgets added
# their units measured slower, the larger header costing more than it saved.
set(ZOETRA_PCH_WIDGETS ${ZOETRA_PCH_QT} <QWidget> <QPainter> <QPainterPath> <QLabel> <QBoxLayout>
  <QGridLayout> <QAbstractButton> <QPushButton> <QToolButton> <QLineEdit> <QPlainTextEdit> <QScrollArea>
  <QMenu> <QApplication> <QMouseEvent> <QKeyEvent> <QPointer> <QVariantAnimation>)
# The Qt modules a kind is built with, whose definitions its users share.
set(ZOETRA_PCH_LIBRARIES_STANDARD)
set(ZOETRA_PCH_LIBRARIES_QT Qt6::Core QCoro6::Core)
set(ZOETRA_PCH_LIBRARIES_TEST ${ZOETRA_PCH_LIBRARIES_QT} GTest::gtest)
set(ZOETRA_PCH_LIBRARIES_WIDGETS ${ZOETRA_PCH_LIBRARIES_QT} Qt6::Gui Qt6::Widgets)
function(zoetra_precompile target kind)
  if(NOT TARGET ZoetraPrecompiled${kind})
    # Written only when its text changes, so that a repeat configure leaves
    # the precompiled headers built.
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/precompiled/${kind}.cpp CONTENT "// The precompiled headers' own unit.\n")
    add_library(ZoetraPrecompiled${kind} OBJECT ${CMAKE_BINARY_DIR}/precompiled/${kind}.cpp)
    # Built with the definitions of its users: GCC uses a precompiled header
    # only where every macro defined for it is defined the same way (and warns
    # where it does not: -Winvalid-pch).
    target_link_libraries(ZoetraPrecompiled${kind} PRIVATE ${ZOETRA_PCH_LIBRARIES_${kind}})
    target_precompile_headers(ZoetraPrecompiled${kind} PRIVATE ${ZOETRA_PCH_${kind}})
    if(kind STREQUAL "TEST")
      zoetra_optimise_lightly(ZoetraPrecompiled${kind})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ZoetraPrecompiled${kind})
endfunction()

# Test code runs briefly and compiles often: in a release build it is
# optimised with -O1, which takes about a quarter less compile time than -O2,
# while the libraries it tests keep -O2.
function(zoetra_optimise_lightly target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
endfunction()

# zoetra_optimise_fully(<file>)
# A file whose loops every frame runs through, built at -O3 (where GCC
# vectorises them) and outside the unity build. The sanitizer build leaves it at
# its own -O1: GCC 12 crashes in its IPA pass cp on such files with the
# sanitizers at -O3.
function(zoetra_optimise_fully file)
  set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  if(NOT ZOETRA_SANITIZE)
    set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "-O3")
  endif()
endfunction()

# zoetra_add_unit_test(<name> DIR <folder> DEPS <targets>... [ENV <vars>...]
#                      [INTEGRATION <suites>...] [AGENTS <suites>...] [SHARDS <n>]
#                      [ALONE <suites>...])
# One GoogleTest executable per tested library; every test file in the folder
# joins it. CTest runs each binary once per label, in <n> shards (GoogleTest's
# own sharding), so a binary starts a handful of processes rather than one
# per case: `integration` for the suites that drive real Chromium, FFmpeg, git,
# esbuild or D-Bus, `agents` for those that run the real agent programs, `unit`
# for the rest (`ctest -L unit` runs the quick ones). The entries of the slow
# labels start first, so that in a parallel run the quick ones fill the gaps
# rather than a long one running alone at the end; an ALONE suite (integration,
# a case that alone takes minutes) gets an entry of its own, which starts
# before all others.
function(zoetra_add_unit_test name)
  cmake_parse_arguments(ARG "" "DIR;SHARDS" "DEPS;ENV;INTEGRATION;AGENTS;ALONE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ZOETRA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}/tests"
    ZOETRA_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${name} zoetra_resources)
  zoetra_precompile(${name} TEST)
  zoetra_optimise_lightly(${name})
  # Test files parse the same heavy headers over and over; a unity build of
  # a few files to a unit parses them once per unit while the units still keep
  # two cores busy.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${ZOETRA_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 6)

  list(TRANSFORM ARG_ALONE APPEND ".*" OUTPUT_VARIABLE labelled)
  foreach(suite ${ARG_ALONE})
    add_test(NAME ${name}.integration.${suite} COMMAND ${name} --gtest_filter=${suite}.*)
    set_tests_properties(${name}.integration.${suite} PROPERTIES LABELS integration COST 3
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
  endforeach()
  if(ARG_ALONE)
    list(REMOVE_ITEM ARG_INTEGRATION ${ARG_ALONE})
  endif()
  foreach(label integration agents)
    string(TOUPPER ${label} key)
    if(ARG_${key})
      list(TRANSFORM ARG_${key} APPEND ".*" OUTPUT_VARIABLE patterns)
      list(JOIN patterns ":" filter)
      zoetra_add_test_shards(${name} ${label} "${filter}" "${ARG_ENV}" ${ARG_SHARDS})
      list(APPEND labelled ${patterns})
    endif()
  endforeach()
  list(JOIN labelled ":" others)
  if(others)
    set(others "-${others}")
  endif()
  zoetra_add_test_shards(${name} unit "${others}" "${ARG_ENV}" ${ARG_SHARDS})
endfunction()

# One CTest entry per shard of the cases that <filter> selects, named
# <name>.<label>.<index> (or <name>.<label> when there is one shard).
function(zoetra_add_test_shards name label filter environment shards)
  set(arguments)
  if(filter)
    set(arguments "--gtest_filter=${filter}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(test ${name}.${label})
    if(shards GREATER 1)
      set(test ${test}.${index})
    endif()
    add_test(NAME ${test} COMMAND ${name} ${arguments})
    set_tests_properties(${test} PROPERTIES LABELS ${label}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};${environment}")
    if(NOT label STREQUAL "unit")
      set_tests_properties(${test} PROPERTIES COST 2)
    endif()
  endforeach()
endfunction()
