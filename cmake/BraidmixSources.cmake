# Source lists, by folder. Globbing keeps new effect modules and views from touching this file;
# CONFIGURE_DEPENDS makes a new file show up on the next build without a manual re-configure.
#
# The folders are the layers, and each layer is a library on the ones below it, so the linker,
# not a convention, keeps a lower layer from reaching a higher one:
#   source/effects/dsp      the DSP runtime (plain C++, no JUCE)            braidmix_dsp
#   source/effects/modules  one effect module per source pair (no JUCE)      braidmix_dsp
#   source/effects          the JUCE side of the effects: EffectProcessor,   braidmix_core
#                           its wrapper, the table and the catalogue
#   source/core             the processor and its state                     braidmix_core
#   source/editor           the editor's shell (window, main component,     braidmix_editor
#                           edit history) over its rooms: chain, header,
#                           footer, picker, randomizer, looks, and access
#                           (keyboard and screen reader)
#   source/plugin           the plug-in's entry: the processor with its     braidmix_plugin
#                           editor, for the formats
#   source/clap             the CLAP format (the JUCE formats come from JUCE)
# The command-line tools, the core tests and the benchmarks link braidmix_core and no editor.

set(_src "${CMAKE_CURRENT_LIST_DIR}/../source")

file(GLOB BRAIDMIX_DSP_SOURCES CONFIGURE_DEPENDS
    "${_src}/effects/dsp/*.cpp"
    "${_src}/effects/modules/*.cpp")

file(GLOB BRAIDMIX_CORE_SOURCES CONFIGURE_DEPENDS
    "${_src}/core/*.cpp"
    "${_src}/effects/*.cpp")

# The editor's shell and every room below it.
file(GLOB_RECURSE BRAIDMIX_EDITOR_SOURCES CONFIGURE_DEPENDS "${_src}/editor/*.cpp")

file(GLOB BRAIDMIX_PLUGIN_ENTRY_SOURCES CONFIGURE_DEPENDS "${_src}/plugin/*.cpp")
