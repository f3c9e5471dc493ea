# Source lists, by folder. Globbing keeps new effect modules and views from touching this file;
# CONFIGURE_DEPENDS makes a new file show up on the next build without a manual re-configure.
#
# The folders are the layers:
#   source/effects/dsp      the DSP runtime (plain C++, no JUCE)
#   source/effects/modules  one effect module per source pair (plain C++, no JUCE)
#   source/effects          the JUCE side of the effects: EffectProcessor, its wrapper, the table
#                           and the catalogue
#   source/core                 the processor
#   source/editor               the editor's shell (window, main component, edit history) over
#                               its parts: chain, header, footer, picker, randomizer, looks, and
#                               access (keyboard and screen reader)
# The first two make the braidmix_dsp library, which builds and tests without JUCE.

set(_src "${CMAKE_CURRENT_LIST_DIR}/../source")

file(GLOB BRAIDMIX_DSP_SOURCES CONFIGURE_DEPENDS
    "${_src}/effects/dsp/*.cpp"
    "${_src}/effects/modules/*.cpp")

file(GLOB BRAIDMIX_PLUGIN_SOURCES CONFIGURE_DEPENDS
    "${_src}/core/*.cpp"
    "${_src}/effects/*.cpp")
# The editor's shell and every room below it.
file(GLOB_RECURSE _editor_sources CONFIGURE_DEPENDS "${_src}/editor/*.cpp")
list(APPEND BRAIDMIX_PLUGIN_SOURCES ${_editor_sources})
