# Build options, the language standard, ccache and the compiler flags every target shares.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# With BRAIDMIX_DSP_ONLY the JUCE-free DSP library, its tests and benchmarks build alone:
# a quick loop for working on effect algorithms.
option(BRAIDMIX_DSP_ONLY "Build only the DSP library, its tests and benchmarks" OFF)
option(BRAIDMIX_BUILD_TESTS "Build the test suites" ON)
option(BRAIDMIX_BUILD_BENCHMARKS "Build the benchmarks" ON)
option(BRAIDMIX_BUILD_TOOLS "Build the command-line tools (braidmix-render, the preset tool)" ON)
# The console host that loads the built VST3 and checks it, natively and under Wine (scripts/windows.sh).
option(BRAIDMIX_BUILD_SMOKE_HOST "Build the VST3 smoke-test host" OFF)
# libFuzzer targets for everything that reads outside data (host state, presets, MIDI maps, step
# rows). Clang only: scripts/fuzz.sh configures a separate build with it.
option(BRAIDMIX_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# Output must not change between builds or compilers: no fast-math, no fused multiply-add,
# no reassociation. Users' sessions have to sound the same after an update.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(BRAIDMIX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "BRAIDMIX_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++); see scripts/fuzz.sh")
    endif()
    # Everything, JUCE included, carries the fuzzer's coverage hooks and the sanitizers, so the
    # fuzzer learns from the XML and JSON parsers too. Undefined behaviour stays recoverable so that
    # tests/fuzz/ubsan.supp can silence what lies inside JUCE itself; scripts/fuzz.sh halts on the rest.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
endif()
