# Cross-builds the Qt-free core and fancfg-cli.exe for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix: the POSIX thread model, which std::thread and std::mutex need).
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FANCFG_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FANCFG_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FANCFG_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${FANCFG_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW sysroot only; programs (ninja, the host compiler's
# tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${FANCFG_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: the GCC runtime, libstdc++ and winpthreads linked in, so that it runs
# from a USB stick or under Wine without DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests built for Windows run under Wine on the build machine.
find_program(FANCFG_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(FANCFG_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FANCFG_WINE})
endif()
