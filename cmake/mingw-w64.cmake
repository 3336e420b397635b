# Building for 64-bit Windows with Debian's mingw-w64, in its variant with POSIX threads, whose
# C++ library has std::thread and std::mutex. The programs run here under wine (wine.sh), which
# CTest and GoogleTest's test discovery go through as the emulator.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PASSPORT_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PASSPORT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PASSPORT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PASSPORT_MINGW}-windres)

# Headers and libraries of the target only; programs that run during the build are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${PASSPORT_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each build tree gets a wine prefix of its own, so that no test touches ~/.wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine.sh ${CMAKE_BINARY_DIR}/wine)

# The programs are linked statically, so that they need no DLL beyond Windows' own: zlib is found
# as its archive (libz.a), not as the import library of its DLL (libz.dll.a).
set(ZLIB_USE_STATIC_LIBS ON)
