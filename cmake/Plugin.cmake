# The plug-in's layers above the DSP: the core library (JUCE's shared-code target `Braidmix`, used
# as braidmix_core), the editor library on it, the plug-in's entry on both, and the formats on top.

find_package(JUCE CONFIG REQUIRED)

# The factory presets as hosts' preset browsers read them (written by tools/CMakeLists.txt).
set(BRAIDMIX_HOST_PRESETS_DIR "${CMAKE_BINARY_DIR}/host-presets")

# JUCE's LV2 step runs a helper that loads the built plug-in to write its manifest. Ours wraps
# JUCE's program so that it runs with a throwaway application-data folder: constructing the
# processor creates preset folders and a preferences file, and a build must not leave them in
# the builder's home. JUCE takes an existing juce_lv2_helper target instead of making its own.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows" AND NOT TARGET juce_lv2_helper)
    get_target_property(_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(_lv2_dump "${_juce_modules}/juce_audio_plugin_client/LV2/juce_LV2TurtleDumpProgram.cpp")
    add_executable(juce_lv2_helper tools/lv2/Lv2ManifestHelper.cpp "${_lv2_dump}")
    add_executable(juce::juce_lv2_helper ALIAS juce_lv2_helper)
    set_source_files_properties("${_lv2_dump}" PROPERTIES COMPILE_DEFINITIONS main=juceLv2TurtleDump)
    target_compile_features(juce_lv2_helper PRIVATE cxx_std_17)
    set_target_properties(juce_lv2_helper PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    find_package(Threads REQUIRED)
    target_link_libraries(juce_lv2_helper PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
    # Where the host presets come from (tools/CMakeLists.txt writes them before the LV2 links).
    target_compile_definitions(juce_lv2_helper PRIVATE BRAIDMIX_LV2_PRESETS_DIR="${BRAIDMIX_HOST_PRESETS_DIR}/lv2")
endif()

# Windows builds come from scripts/windows.sh (MinGW-w64); LV2 is for Linux hosts.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(BRAIDMIX_FORMATS VST3 Standalone)
else()
    set(BRAIDMIX_FORMATS VST3 LV2 Standalone)
endif()

juce_add_plugin(Braidmix
    PRODUCT_NAME "Braidmix"
    COMPANY_NAME "Quorvane"
    COMPANY_WEBSITE "https://quorvane.example"
    COMPANY_EMAIL ""
    PLUGIN_MANUFACTURER_CODE Qrvn
    PLUGIN_CODE Brmx
    VERSION ${PROJECT_VERSION}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx
    LV2URI "https://quorvane.example/plugins/braidmix"
    FORMATS ${BRAIDMIX_FORMATS}
    COPY_PLUGIN_AFTER_BUILD FALSE)

# The shared-code target `Braidmix` is the core library: the processor and the JUCE side of the
# effects, with the JUCE modules compiled in once. No editor source: the editor is a library on top.
target_sources(Braidmix PRIVATE ${BRAIDMIX_CORE_SOURCES})
# The factory presets travel inside every format and tool (cmake/FactoryLibrary.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/FactoryLibrary.cmake)
target_sources(Braidmix PRIVATE ${BRAIDMIX_FACTORY_LIBRARY_SOURCE})
target_include_directories(Braidmix PUBLIC source)

# On Linux the standalone app starts through our own main, which checks for a display first.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
    target_sources(Braidmix_Standalone PRIVATE ${PROJECT_SOURCE_DIR}/source/standalone/StandaloneMain.cpp)
    target_compile_definitions(Braidmix_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT=1)
endif()

# Editor artwork and font, compiled in as byte arrays (BinaryData::knob_back_svg, ...).
juce_add_binary_data(BraidmixAssets
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES
        ${PROJECT_SOURCE_DIR}/resources/Roboto-Medium.ttf
        ${PROJECT_SOURCE_DIR}/resources/knob_back.svg
        ${PROJECT_SOURCE_DIR}/resources/knob_front.svg
        ${PROJECT_SOURCE_DIR}/resources/Prev.svg
        ${PROJECT_SOURCE_DIR}/resources/PrevClicked.svg
        ${PROJECT_SOURCE_DIR}/resources/Next.svg
        ${PROJECT_SOURCE_DIR}/resources/NextClicked.svg
        ${PROJECT_SOURCE_DIR}/resources/ConfigIco.svg
        ${PROJECT_SOURCE_DIR}/resources/DiskIco.svg
        ${PROJECT_SOURCE_DIR}/resources/Braidmix_Logo.svg
        ${PROJECT_SOURCE_DIR}/resources/QV_Typo_Light.svg)

target_compile_definitions(Braidmix
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        # Debian's build computes a relative LV2 URI from the product name; hosts need an absolute one.
        JucePlugin_LV2URI="https://quorvane.example/plugins/braidmix")

target_link_libraries(Braidmix
    PRIVATE
        braidmix_dsp
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_extra
        juce::juce_dsp
    PUBLIC
        # No LTO: it triples link times on two cores and buys nothing measurable here.
        juce::juce_recommended_config_flags)

target_link_libraries(Braidmix PUBLIC braidmix_dsp)
target_compile_options(Braidmix PRIVATE -Wall -Wextra)

# braidmix_core: what everything above the core links, the one place that carries the core's
# compile settings. JUCE keeps the module include paths and definitions private to its shared-code
# target (the format wrappers take them on their own terms); every program and library of ours
# compiles with exactly the core's, and links the modules compiled inside it (linking the module
# targets again would compile them a second time).
add_library(braidmix_core INTERFACE)
target_link_libraries(braidmix_core INTERFACE Braidmix)
target_include_directories(braidmix_core INTERFACE $<TARGET_PROPERTY:Braidmix,INCLUDE_DIRECTORIES>)
target_compile_definitions(braidmix_core INTERFACE $<TARGET_PROPERTY:Braidmix,COMPILE_DEFINITIONS>)

# The editor: a library on the core. Core names nothing of it; the processor opens its window
# through the editor maker that the plug-in's entry installs (core/EditorFactory.h).
add_library(braidmix_editor STATIC ${BRAIDMIX_EDITOR_SOURCES})
target_link_libraries(braidmix_editor PUBLIC braidmix_core PRIVATE BraidmixAssets)
target_compile_options(braidmix_editor PRIVATE -Wall -Wextra)

# The plug-in's entry (createPluginFilter): the processor with its editor, on both libraries.
# Linked privately, so what it passes on is the link alone: the formats JUCE builds compile their
# wrappers with JUCE's own settings, which the core's definitions would clash with.
add_library(braidmix_plugin STATIC ${BRAIDMIX_PLUGIN_ENTRY_SOURCES})
target_link_libraries(braidmix_plugin PRIVATE braidmix_editor braidmix_core)
target_compile_options(braidmix_plugin PRIVATE -Wall -Wextra)

foreach(format IN LISTS BRAIDMIX_FORMATS)
    target_link_libraries(Braidmix_${format} PRIVATE braidmix_plugin)
endforeach()
