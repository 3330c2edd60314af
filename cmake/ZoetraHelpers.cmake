# zoetra_library(<name> DIR <folder> [DEPS <targets>...] [PCH STANDARD|QT])
# One static library per kit folder. Sources are the .cpp files of the folder
# (recursively); the link list is the layer rule: a library may only link what
# lies below it. Libraries build as unity builds (eight files to a unit), so
# helpers in anonymous namespaces need names of their own across a library.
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
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
endfunction()

# The headers nearly every file of a target parses, compiled once for the whole
# build and shared by every target of a kind: the standard library's common
# parts (STANDARD), with Qt's core classes and QCoro's tasks (QT), with
# GoogleTest (TEST).
set(ZOETRA_PCH_STANDARD <string> <string_view> <vector> <map> <optional> <memory> <functional>
  <filesystem> <algorithm> <chrono> <variant>)
set(ZOETRA_PCH_QT ${ZOETRA_PCH_STANDARD} <QObject> <QString> <QByteArray> <QJsonObject> <QJsonArray>
  <QTimer> <QCoro/QCoroTask>)
set(ZOETRA_PCH_TEST ${ZOETRA_PCH_QT} <fstream> <gtest/gtest.h>)
function(zoetra_precompile target kind)
  if(NOT TARGET ZoetraPrecompiled${kind})
    file(WRITE ${CMAKE_BINARY_DIR}/precompiled/${kind}.cpp "// The precompiled headers' own unit.\n")
    add_library(ZoetraPrecompiled${kind} OBJECT ${CMAKE_BINARY_DIR}/precompiled/${kind}.cpp)
    # Built with the definitions of its users: GCC uses a precompiled header
    # only where every macro defined for it is defined the same way.
    if(kind STREQUAL "TEST")
      target_link_libraries(ZoetraPrecompiled${kind} PRIVATE Qt6::Core QCoro6::Core GTest::gtest)
    elseif(kind STREQUAL "QT")
      target_link_libraries(ZoetraPrecompiled${kind} PRIVATE Qt6::Core QCoro6::Core)
    endif()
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

# zoetra_add_unit_test(<name> DIR <folder> DEPS <targets>... [ENV <vars>...]
#                      [INTEGRATION <suites>...] [AGENTS <suites>...] [SHARDS <n>])
# One GoogleTest executable per tested library; every test file in the folder
# joins it. CTest runs each binary once per label, in <n> shards (GoogleTest's
# own sharding), so a binary starts a handful of processes rather than one
# per case: `integration` for the suites that drive real Chromium, FFmpeg, git,
# esbuild or D-Bus, `agents` for those that run the real agent programs, `unit`
# for the rest (`ctest -L unit` runs the quick ones).
function(zoetra_add_unit_test name)
  cmake_parse_arguments(ARG "" "DIR;SHARDS" "DEPS;ENV;INTEGRATION;AGENTS" ${ARGN})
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
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)

  set(labelled)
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
  endforeach()
endfunction()
