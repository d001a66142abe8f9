# Heavy, stable headers, parsed once per target instead of once per file: parsing them was
# more than half of the build's time.
set(KV_PCH_HEADERS <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional> <string>
  <unordered_map> <vector> <nlohmann/json.hpp> <fmt/format.h> <glm/glm.hpp>
  <glm/gtc/quaternion.hpp> <glm/gtx/quaternion.hpp>)

# kv_pch(TARGET [TEST]): gives a target the shared precompiled headers (tests add GoogleTest).
function(kv_pch target)
  if(KESTROVAN_NO_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${KV_PCH_HEADERS})
  if("TEST" IN_LIST ARGN)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  endif()
endfunction()

# kv_module(NAME DIR [DEPS ...]): one static library per engine module, built from DIR/*.cpp.
# A module with no sources yet is an interface library, so dependants link either way.
function(kv_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    kv_pch(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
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
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
endfunction()
include(GoogleTest)
