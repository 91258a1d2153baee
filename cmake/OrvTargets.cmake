# Target helpers so that every library, test, benchmark and fuzzer is built
# the same way: src/ as the include root, C++20, our warnings as errors.

function(orv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(ORV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# orv_library(<layer> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# Makes the static library orv_<layer>, aliased orv::<layer>.
function(orv_library layer)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(orv_${layer} STATIC ${ARG_SOURCES})
  add_library(orv::${layer} ALIAS orv_${layer})
  target_include_directories(orv_${layer} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(orv_${layer} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  orv_warnings(orv_${layer})
endfunction()

# orv_test(<subsystem> SOURCES ... [DEPS ...])
# One test executable per subsystem; CTest names start with "<subsystem>.".
function(orv_test subsystem)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(target test_${subsystem})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest GTest::gtest_main Threads::Threads)
  orv_warnings(${target})
  gtest_discover_tests(${target} TEST_PREFIX "${subsystem}." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ORV_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORV_BINARY_DIR=${PROJECT_BINARY_DIR};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# orv_bench(<name> SOURCES ... [DEPS ...]); name is bench_<subsystem>_<topic>.
function(orv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  orv_warnings(${name})
endfunction()

# orv_fuzzer(<name> SOURCES ... [DEPS ...]); only in the fuzz preset (clang).
function(orv_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  orv_warnings(${name})
endfunction()

# orv_subsystem(<layer> [DEPS ...] [PUBLIC_DEPS ...] [LUA_DEPS ...] [EXCLUDE regex])
# Globs src/<layer>/**.cpp. Files ending in _lua.cpp (the Lua bindings) go to
# orv_<layer>_lua, which links orv_<layer> and the binding layer; the rest go
# to orv_<layer>, which never sees Lua headers.
function(orv_subsystem layer)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;PUBLIC_DEPS;LUA_DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER all_sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  set(native ${all_sources})
  list(FILTER native EXCLUDE REGEX "_lua\\.cpp$")
  set(binding ${all_sources})
  list(FILTER binding INCLUDE REGEX "_lua\\.cpp$")
  orv_library(${layer} SOURCES ${native} DEPS ${ARG_DEPS} PUBLIC_DEPS ${ARG_PUBLIC_DEPS})
  if(binding)
    orv_library(${layer}_lua SOURCES ${binding} DEPS ${ARG_LUA_DEPS} PUBLIC_DEPS orv::${layer} orv::luabind)
  endif()
endfunction()
