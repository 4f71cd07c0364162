# What the Windows build (MinGW-w64, see toolchain-mingw-w64.cmake) needs in place of what
# Debian's Linux packages give the Linux build. Included from the top-level CMakeLists.txt.

# No Qt, no libudev, no simulated controller (it serves pseudo-terminals): the core and
# fancfg-cli only. Benchmarks measure the Linux build.
set(FANCFG_BUILD_GUI OFF CACHE BOOL "Build the Qt panel, the platform layer and the fancfg executable" FORCE)
set(FANCFG_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)

# Windows' own names for what the POSIX layers use (open flags, ...), in every source file.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/posix/mingw_compat.h)
# Files are bytes, as on Linux: no CR inserted before LF by the C runtime's text mode, in the
# files the tool writes and on its standard output alike.
add_link_options(/usr/${FANCFG_MINGW_TRIPLET}/lib/binmode.o)
# Windows 7's API at least (SetupAPI's device properties, ReplaceFileW's flags).
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE)
# gmtime_r and localtime_r, which MinGW's time.h gives only when asked.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# A header-only library of Debian's Linux package serves the Windows build too: only its own
# folder (`entry`, found beside `probe`) is linked into the build and goes on the include path,
# never the host's /usr/include. fancfg_host_headers(TARGET ALIAS ENTRY PROBE PACKAGE)
function(fancfg_host_headers target alias entry probe package)
  find_path(found ${probe} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH NO_CACHE)
  if(NOT found)
    message(FATAL_ERROR "${alias} not found: install ${package} (scripts/setup.sh)")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/${target}-include)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${found}/${entry} ${dir}/${entry} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${dir})
  add_library(${alias} ALIAS ${target})
endfunction()

fancfg_host_headers(fancfg_cli11 CLI11::CLI11 CLI CLI/CLI.hpp libcli11-dev)
set(CLI11_FOUND TRUE)
fancfg_host_headers(fancfg_nlohmann_json nlohmann_json::nlohmann_json nlohmann nlohmann/json.hpp
                    nlohmann-json3-dev)

# The station's page server: cpp-httplib's whole header from Debian's source package
# (scripts/fetch-httplib-source.sh; the Linux package's header holds declarations only).
# Without the header there is no station.
set(FANCFG_HTTPLIB_SOURCE "" CACHE PATH "The folder holding cpp-httplib's whole httplib.h")
if(FANCFG_HTTPLIB_SOURCE AND EXISTS ${FANCFG_HTTPLIB_SOURCE}/httplib.h)
  set(FANCFG_HTTPLIB_DIR ${CMAKE_BINARY_DIR}/httplib-include)
  file(MAKE_DIRECTORY ${FANCFG_HTTPLIB_DIR})
  file(CREATE_LINK ${FANCFG_HTTPLIB_SOURCE}/httplib.h ${FANCFG_HTTPLIB_DIR}/httplib.h SYMBOLIC)
  add_library(fancfg_httplib INTERFACE)
  target_include_directories(fancfg_httplib SYSTEM INTERFACE ${FANCFG_HTTPLIB_DIR})
  target_link_libraries(fancfg_httplib INTERFACE ws2_32)
endif()

# The journal's SQLite: the amalgamation made from Debian's source package
# (scripts/fetch-sqlite-source.sh), linked statically; SQLite's own code is compiled without our
# warning flags. Without it the build keeps no journal (journal/store_factory_none.cpp).
set(FANCFG_SQLITE_SOURCE "" CACHE PATH "The folder holding SQLite's amalgamation (sqlite3.c, sqlite3.h)")
if(FANCFG_SQLITE_SOURCE AND EXISTS ${FANCFG_SQLITE_SOURCE}/sqlite3.c)
  enable_language(C)
  add_library(fancfg_sqlite3 STATIC ${FANCFG_SQLITE_SOURCE}/sqlite3.c)
  target_include_directories(fancfg_sqlite3 SYSTEM PUBLIC ${FANCFG_SQLITE_SOURCE})
  # No extensions loaded from DLLs: the journal needs none, and a program that loads none cannot
  # be made to.
  target_compile_definitions(fancfg_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
else()
  message(STATUS "No SQLite amalgamation (FANCFG_SQLITE_SOURCE): this build keeps no journal")
endif()

# GoogleTest built from Debian's source package with the cross compiler.
if(FANCFG_BUILD_TESTS)
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources not found: install googletest (scripts/setup.sh)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest names its targets GTest::gtest, GTest::gmock and GTest::gtest_main itself.
  set(GTest_FOUND TRUE)
  # The Wine prefix the tests run in: made on first use, kept with the build.
  set(FANCFG_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "The Wine prefix the Windows tests run in")
endif()
