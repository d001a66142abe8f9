# Heavy, stable headers, parsed once per target instead of once per file: parsing them was
# more than half of the build's time.
set(KV_PCH_HEADERS <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional> <string>
  <unordered_map> <vector> <nlohmann/json.hpp> <fmt/format.h> <glm/glm.hpp>
  <glm/gtc/quaternion.hpp> <glm/gtx/quaternion.hpp>)

# The precompiled headers are built once, by two small host targets, and every other target
# reuses them (REUSE_FROM): one copy for the engine and game, one with GoogleTest for the tests
# and benchmarks. Reusing needs the same compile options, which every target here shares.
if(NOT KESTROVAN_NO_PCH)
  file(WRITE ${CMAKE_BINARY_DIR}/pch_host.cpp "// Builds the shared precompiled headers.\n")
  add_library(kv_pch_host STATIC ${CMAKE_BINARY_DIR}/pch_host.cpp)
  target_link_libraries(kv_pch_host PRIVATE fmt::fmt glm::glm nlohmann_json::nlohmann_json)
  target_precompile_headers(kv_pch_host PRIVATE ${KV_PCH_HEADERS})
  add_library(kv_pch_test_host STATIC ${CMAKE_BINARY_DIR}/pch_host.cpp)
  target_link_libraries(kv_pch_test_host PRIVATE fmt::fmt glm::glm nlohmann_json::nlohmann_json
    GTest::gtest)
  target_precompile_headers(kv_pch_test_host PRIVATE ${KV_PCH_HEADERS} <gtest/gtest.h>)
endif()

# kv_pch(TARGET [TEST]): gives a target the shared precompiled headers (tests add GoogleTest).
function(kv_pch target)
  if(KESTROVAN_NO_PCH)
    return()
  endif()
  if("TEST" IN_LIST ARGN)
    target_precompile_headers(${target} REUSE_FROM kv_pch_test_host)
  else()
    target_precompile_headers(${target} REUSE_FROM kv_pch_host)
  endif()
endfunction()

# kv_module(NAME DIR [DEPS ...]): one static library per engine module, built from DIR/*.cpp.
# A module with no sources yet is an interface library, so dependants link either way.
function(kv_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  # Each module sees only its own folder and those of the modules it declares (and theirs): its
  # include folder holds one link, platform/<module> -> the sources, and dependants inherit it.
  # An include of an undeclared module, or of game code, fails to build.
  set(inc ${CMAKE_BINARY_DIR}/module_include/${name})
  get_filename_component(parent ${inc}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${inc}/${dir} SYMBOLIC)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${inc})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    kv_pch(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${inc})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# kv_test(NAME DIR [DEPS ...]): one GoogleTest executable per test folder, registered with ctest.
function(kv_test name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gmock GTest::gtest_main)
  kv_pch(${name} TEST)
  target_compile_definitions(${name} PRIVATE
    KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Suites that open a GL context carry the label "gl" and run without leak checks in the
  # sanitizer build, since software GL's drivers leak and are unloaded before their stacks can be
  # read. They are also the slowest (whole runs of the app): a higher cost starts them first, so
  # a fresh build's ctest, which has no timings yet, does not leave them for last.
  # Each environment property carries one variable: the discovery script splits longer lists.
  set(labels unit)
  set(cost 1)
  set(env_change)
  if(name IN_LIST KV_GL_SUITES)
    set(labels gl)
    set(cost 10)
    if(KESTROVAN_SANITIZE)
      set(env_change ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
    endif()
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" COST ${cost} ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
    ${env_change})
endfunction()
include(GoogleTest)
