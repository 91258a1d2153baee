# Every outside library, found once and exposed as a deps::<name> target.
# All of them come from Debian packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(orv_pkg_target name module)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${module})
  add_library(deps::${name} ALIAS PkgConfig::${name})
endfunction()

function(orv_static_lua_module name file)
  find_library(ORV_${name}_LIB NAMES ${file} REQUIRED)
  add_library(deps::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(deps::${name} PROPERTIES IMPORTED_LOCATION ${ORV_${name}_LIB})
endfunction()

# The static LuaJIT archive keeps the client self-contained; Lua C modules
# are Debian's static builds against the Lua 5.1 API, which LuaJIT provides.
pkg_check_modules(LUAJIT REQUIRED luajit)
find_library(ORV_LUAJIT_STATIC NAMES libluajit-5.1.a REQUIRED)
add_library(deps::luajit STATIC IMPORTED GLOBAL)
set_target_properties(deps::luajit PROPERTIES
  IMPORTED_LOCATION ${ORV_LUAJIT_STATIC}
  INTERFACE_INCLUDE_DIRECTORIES "${LUAJIT_INCLUDE_DIRS}"
  INTERFACE_LINK_LIBRARIES "m;dl")
orv_static_lua_module(lua_cjson liblua5.1-cjson.a)
orv_static_lua_module(lua_lpeg liblua5.1-lpeg.a)
orv_static_lua_module(lua_socket liblua5.1-socket.a)

orv_pkg_target(lz4 liblz4)
orv_pkg_target(pcre2 libpcre2-8)
orv_pkg_target(sdl2 sdl2)
orv_pkg_target(sdl2_image SDL2_image)
orv_pkg_target(freetype freetype2)
orv_pkg_target(protobuf protobuf)

find_package(OpenSSL REQUIRED)
add_library(deps::crypto ALIAS OpenSSL::Crypto)
find_package(CURL REQUIRED)
add_library(deps::curl ALIAS CURL::libcurl)
find_package(nlohmann_json REQUIRED)
add_library(deps::json ALIAS nlohmann_json::nlohmann_json)
find_package(spdlog REQUIRED)
add_library(deps::spdlog ALIAS spdlog::spdlog)
find_package(CLI11 REQUIRED)
add_library(deps::cli11 ALIAS CLI11::CLI11)

find_path(ORV_ASIO_INCLUDE asio.hpp REQUIRED)
add_library(deps::asio INTERFACE IMPORTED GLOBAL)
set_target_properties(deps::asio PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ORV_ASIO_INCLUDE}
  INTERFACE_COMPILE_DEFINITIONS ASIO_STANDALONE)
find_path(ORV_STB_INCLUDE stb/stb_rect_pack.h REQUIRED)
add_library(deps::stb INTERFACE IMPORTED GLOBAL)
set_target_properties(deps::stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ORV_STB_INCLUDE})

find_program(ORV_PROTOC protoc REQUIRED)

if(ORV_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ORV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
