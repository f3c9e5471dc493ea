# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads: std::thread and
# std::mutex need them) and Debian's JUCE.
#
#   cmake -S . -B build-win/windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DBRAIDMIX_MINGW_DEPS_PREFIX=<prefix holding static libpng and libjpeg>
#
# scripts/windows.sh does all of this, the libraries included.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR ${_mingw}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw}-ranlib CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot (and the prefix below), programs from the
# build machine. Packages may also be found on the build machine: Debian's JUCE config describes
# source modules and its helper tool juceaide, which runs here.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
file(GLOB _juce_dirs /usr/lib/*/cmake/JUCE-7.0.5 /usr/lib/cmake/JUCE-7.0.5)
if(_juce_dirs)
    list(GET _juce_dirs 0 _juce_dir)
    set(JUCE_DIR "${_juce_dir}" CACHE PATH "Debian's JUCE CMake package")
endif()

# No MinGW runtime DLL has to travel with the plug-in: the C and C++ runtimes and winpthreads are
# linked in, so the binaries need only DLLs that come with Windows.
set(_static "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_static}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_static}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_static}")

# Debian's JUCE is built to use the system's zlib, libpng and libjpeg instead of its own copies.
# zlib for Windows is a Debian package (libz-mingw-w64-dev, in the sysroot); libpng and libjpeg
# are cross-built into this prefix as static libraries. Every JUCE program needs them, so they
# join the standard libraries (mingw-w64-x86_64-libs.cmake) rather than single targets.
set(BRAIDMIX_MINGW_DEPS_PREFIX "$ENV{BRAIDMIX_MINGW_DEPS_PREFIX}" CACHE PATH
    "Prefix with static libpng and libjpeg built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRAIDMIX_MINGW_DEPS_PREFIX)
if(BRAIDMIX_MINGW_DEPS_PREFIX)
    set(CMAKE_C_FLAGS_INIT "-isystem ${BRAIDMIX_MINGW_DEPS_PREFIX}/include")
    set(CMAKE_CXX_FLAGS_INIT "-isystem ${BRAIDMIX_MINGW_DEPS_PREFIX}/include")
    foreach(_kind EXE SHARED MODULE)
        string(APPEND CMAKE_${_kind}_LINKER_FLAGS_INIT " -L${BRAIDMIX_MINGW_DEPS_PREFIX}/lib")
    endforeach()
    set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-libs.cmake")
endif()
