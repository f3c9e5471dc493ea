# Source lists. Globbing keeps new effect modules and views from touching this file; CONFIGURE_DEPENDS
# makes a new file show up on the next build without a manual re-configure.
#
# source/effects holds two kinds of file: the effect modules (plain C++ DSP states, one pair per
# effect, e.g. Lowpass.h/.cpp) and the JUCE side that wraps them, whose files all start with
# "Effect" (EffectProcessor, EffectTable, EffectCatalogue, ...).

set(_src "${CMAKE_CURRENT_LIST_DIR}/../source")

file(GLOB BRAIDMIX_DSP_SOURCES CONFIGURE_DEPENDS "${_src}/effects/dsp/*.cpp" "${_src}/effects/*.cpp")
list(FILTER BRAIDMIX_DSP_SOURCES EXCLUDE REGEX "/effects/Effect[^/]*\\.cpp$")

file(GLOB BRAIDMIX_PLUGIN_SOURCES CONFIGURE_DEPENDS
    "${_src}/core/*.cpp"
    "${_src}/effects/Effect*.cpp"
    "${_src}/editor/*.cpp")
