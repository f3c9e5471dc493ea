# Command-line tools: braidmix-render and the factory preset tool. The host tests run
# braidmix-render, so the tests bring the tools along.

if(NOT BRAIDMIX_DSP_ONLY AND (BRAIDMIX_BUILD_TOOLS OR BRAIDMIX_BUILD_TESTS))
    add_subdirectory(tools)
endif()
