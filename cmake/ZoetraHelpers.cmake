# zoetra_library(<name> DIR <folder> [DEPS <targets>...])
# One static library per kit folder. Sources are the .cpp files of the folder
# (recursively); the link list is the layer rule: a library may only link what
# lies below it.
function(zoetra_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${ARG_DIR}/*.hpp)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# zoetra_add_unit_test(<name> DIR <folder> DEPS <targets>...)
# One GoogleTest executable per tested library; every test file in the folder
# joins it, and CTest learns each case.
function(zoetra_add_unit_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ZOETRA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}/tests"
    ZOETRA_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${name} zoetra_resources)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
endfunction()
