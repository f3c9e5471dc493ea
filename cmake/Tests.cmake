# The test programs (CTest), the VST3 smoke host that scripts/windows.sh runs natively and under
# Wine, and the libFuzzer targets.

if(BRAIDMIX_BUILD_TESTS)
    enable_testing()
    add_subdirectory(tests)
endif()

if(NOT BRAIDMIX_DSP_ONLY AND BRAIDMIX_BUILD_SMOKE_HOST)
    add_subdirectory(tests/wine)
endif()

if(BRAIDMIX_FUZZ AND NOT BRAIDMIX_DSP_ONLY)
    add_subdirectory(tests/fuzz)
endif()
