# bloom_library(NAME folder-target SOURCES ... DEPS ...)
# One library per folder. Headers are included from the repository root ("engine/core/...").
function(bloom_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  bloom_precompile(${name})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY BLOOM_ALL_LIBS ${name})
endfunction()

# nlohmann/json and the standard headers are in nearly every file (field descriptions use them).
# Precompiling them per target is optional: measured here it saved nothing overall.
function(bloom_precompile target)
  if(BLOOM_PCH)
    target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <string> <vector> <memory> <functional> <map>)
  endif()
endfunction()

# bloom_test(NAME SOURCES ... DEPS ...) — one GoogleTest program, one CTest entry.
# Tests run from the build folder so they find scenes/ and assets/ as the game does.
function(bloom_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  bloom_precompile(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;BLOOM_SOURCE_DIR=${CMAKE_SOURCE_DIR};BLOOM_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(TARGET bloom_data)
    add_dependencies(${name} bloom_data)
  endif()
endfunction()

# bloom_bench(NAME SOURCES ... DEPS ...)
function(bloom_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(TARGET bloom_data)
    add_dependencies(${name} bloom_data)
  endif()
endfunction()
