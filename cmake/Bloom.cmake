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

# Libraries: nlohmann/json and the standard headers are in nearly every file (field descriptions
# use them). Precompiling them per library is optional: with unity builds each library is one or two
# files, and a precompiled header of its own costs as much as it saves.
function(bloom_precompile target)
  if(BLOOM_PCH)
    target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <string> <vector> <memory> <functional> <map>)
  endif()
endfunction()

# Test programs: GoogleTest, nlohmann/json and the standard library are parsed once per build, in
# bloom_test_pch, and every test program reuses that header. Reuse needs the same flags and
# definitions everywhere, so the header target and every test program link the same SDL2 and
# GoogleTest targets.
if(BLOOM_TESTS)
  separate_arguments(BLOOM_TEST_COMPILE_OPTIONS UNIX_COMMAND "${BLOOM_TEST_FLAGS}")
  set(BLOOM_TEST_COMMON_LIBS GTest::gtest GTest::gtest_main PkgConfig::SDL2 nlohmann_json::nlohmann_json Threads::Threads)
  if(BLOOM_TEST_PCH)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/bloom_test_pch.cpp
      CONTENT "// The precompiled header shared by the test programs is built from here.\n")
    add_library(bloom_test_pch OBJECT ${CMAKE_BINARY_DIR}/bloom_test_pch.cpp)
    target_link_libraries(bloom_test_pch PRIVATE ${BLOOM_TEST_COMMON_LIBS})
    target_include_directories(bloom_test_pch PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(bloom_test_pch PROPERTIES UNITY_BUILD OFF)
    target_compile_options(bloom_test_pch PRIVATE ${BLOOM_TEST_COMPILE_OPTIONS})
    target_precompile_headers(bloom_test_pch PRIVATE
      <gtest/gtest.h> <nlohmann/json.hpp>
      <algorithm> <atomic> <cmath> <cstdio> <cstdlib> <filesystem> <fstream> <functional> <map> <memory>
      <optional> <set> <sstream> <string> <string_view> <thread> <unordered_map> <utility> <vector>)
  endif()
endif()

# bloom_test(NAME SOURCES ... DEPS ... [TIMEOUT s] [COST c] [SHARDS n]) — one GoogleTest program, one
# CTest entry; with SHARDS, n entries (NAME_1of3 ...), each running every n-th test of the program
# (GoogleTest's own sharding), so that one long program's tests run side by side. CTest starts the
# entries of higher COST first.
# Tests run from the build folder so they find scenes/ and assets/ as the game does.
function(bloom_test name)
  cmake_parse_arguments(A "" "TIMEOUT;SHARDS;COST" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${BLOOM_TEST_COMPILE_OPTIONS})
  if(BLOOM_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM bloom_test_pch)
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} ${BLOOM_TEST_COMMON_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  if(NOT A_COST)
    set(A_COST 0)
  endif()
  set(env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;BLOOM_SOURCE_DIR=${CMAKE_SOURCE_DIR};BLOOM_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} COST ${A_COST} ENVIRONMENT "${env}")
  else()
    math(EXPR last "${A_SHARDS} - 1")
    foreach(i RANGE ${last})
      math(EXPR n "${i} + 1")
      add_test(NAME ${name}_${n}of${A_SHARDS} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      set_tests_properties(${name}_${n}of${A_SHARDS} PROPERTIES TIMEOUT ${A_TIMEOUT} COST ${A_COST}
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
    endforeach()
  endif()
  if(TARGET bloom_data)
    add_dependencies(${name} bloom_data)
  endif()
endfunction()

# Every level's tests link the same game libraries: the level framework and what it stands on,
# and the bot, which plays each level through.
set(BLOOM_LEVEL_TEST_DEPS bloom_autoplay bloom_catalog bloom_levels_framework bloom_pipeline bloom_shell bloom_scene bloom_render
    bloom_input bloom_audio bloom_tween bloom_fx bloom_scratch bloom_services bloom_storage bloom_assets bloom_core)

# bloom_level_test(NN) — the one test program of tests/levels/levelNN (ctest: levelNN_test): every
# *_test.cpp of the folder, built against that level's library bloom_levelNN. A file added to the
# folder joins the program at the next build.
function(bloom_level_test nn)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(SORT sources)
  # A level plays through several times: it starts before the short engine tests.
  bloom_test(level${nn}_test SOURCES ${sources} DEPS bloom_level${nn} ${BLOOM_LEVEL_TEST_DEPS} ${ARGN} COST 100)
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
