# One library target per layer folder, and one test executable per layer test folder.
# Sources are picked up by glob so that new classes join the build without editing
# shared lists; CONFIGURE_DEPENDS re-runs the glob on every build.

# truco_add_layer(<name> [RECURSE] [DEPENDS <targets>...])
# Builds truco_<name> from src/<name>/*.cpp (and sub-folders with RECURSE).
function(truco_add_layer name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPENDS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_library(truco_${name} STATIC ${sources})
  target_include_directories(truco_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(truco_${name} PUBLIC truco_warnings ${ARG_DEPENDS})
endfunction()

# truco_add_layer_tests(<name> [ONE_PROCESS] [LIBS <targets>...])
# Builds truco_<name>_tests from tests/<name>/*_test.cpp and registers every case with CTest.
# ONE_PROCESS registers the whole suite as one CTest entry instead: for suites whose cases share
# an expensive fixture built once per process (all the generated art), which one process per
# case would rebuild for every case.
function(truco_add_layer_tests name)
  cmake_parse_arguments(ARG "ONE_PROCESS" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(GLOB_RECURSE helpers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp")
  add_executable(truco_${name}_tests ${sources} ${helpers}
                                     "${PROJECT_SOURCE_DIR}/tests/PrivateTempDir.cpp")
  target_include_directories(truco_${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}/src"
                                                         "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(truco_${name}_tests PRIVATE truco_warnings ${ARG_LIBS} GTest::gtest
                                                    GTest::gtest_main GTest::gmock)
  target_compile_definitions(truco_${name}_tests
                             PRIVATE TRUCO_RESOURCES_DIR="${TRUCO_RESOURCES_DIR}")
  if(ARG_ONE_PROCESS)
    add_test(NAME truco_${name}_tests COMMAND truco_${name}_tests)
    set_tests_properties(truco_${name}_tests PROPERTIES ENVIRONMENT "TRUCO_TEST=1")
  else()
    gtest_discover_tests(truco_${name}_tests DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "TRUCO_TEST=1")
  endif()
endfunction()
