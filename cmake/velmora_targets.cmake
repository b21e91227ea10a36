# Small helpers so that every folder declares its targets the same way.

# velmora_library(NAME [SOURCES ...] [DEPS ...])
# Without SOURCES, takes every .cc in the calling folder except tests, fuzzers and main files.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cc")
    list(FILTER ARG_SOURCES EXCLUDE REGEX "(_unittest|_fuzzer|_main|_benchmark)\\.cc$")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# velmora_unittests(NAME SOURCES ... [DEPS ...]) makes one test program from the given sources.
# velmora_unittests(PREFIX [DEPS ...]) without SOURCES makes one program per *_unittest.cc in the calling
# folder, named PREFIX_<file stem>, so that each test file builds on its own. Both link gtest_main.
function(velmora_unittests name)
  if(NOT VELMORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    _velmora_test_program(${name} "${ARG_SOURCES}" "${ARG_DEPS}")
    return()
  endif()
  file(GLOB files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_unittest.cc")
  foreach(file ${files})
    get_filename_component(stem "${file}" NAME_WE)
    _velmora_test_program(${name}_${stem} "${file}" "${ARG_DEPS}")
  endforeach()
endfunction()

function(_velmora_test_program name sources deps)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${deps} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
                       PROPERTIES ENVIRONMENT "VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# velmora_subdirectories() adds every direct sub-folder that has a CMakeLists.txt.
macro(velmora_subdirectories)
  file(GLOB _velmora_children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(_child ${_velmora_children})
    if(IS_DIRECTORY "${_child}" AND EXISTS "${_child}/CMakeLists.txt")
      add_subdirectory("${_child}")
    endif()
  endforeach()
endmacro()

# velmora_fuzzer(NAME SOURCES ... [DEPS ...]) — built only with VELMORA_FUZZ; scripts/test runs each one
# for a bounded number of runs. Registers the target with the `fuzzers` aggregate.
if(NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()
function(velmora_fuzzer name)
  if(NOT VELMORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzzers")
  add_dependencies(fuzzers ${name})
endfunction()
