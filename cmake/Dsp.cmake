# The DSP runtime and effect algorithms: plain C++, no JUCE.
add_library(braidmix_dsp STATIC ${BRAIDMIX_DSP_SOURCES})
target_include_directories(braidmix_dsp PUBLIC source)
target_compile_options(braidmix_dsp PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
