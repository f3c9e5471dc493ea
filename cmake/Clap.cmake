# Braidmix.clap: the CLAP plug-in, a shared module built on the same libraries (core, editor and
# the plug-in's entry) as the VST3 and LV2, with our own declarations of the CLAP ABI
# (source/clap/ClapAbi.h). It exports only `clap_entry`.
#
# Output: Braidmix_artefacts/<config>/CLAP/Braidmix.clap (a single file on Linux and Windows).

if(BRAIDMIX_DSP_ONLY)
    return()
endif()

file(GLOB BRAIDMIX_CLAP_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/../source/clap/*.cpp")

add_library(Braidmix_CLAP MODULE ${BRAIDMIX_CLAP_SOURCES})
# On the plug-in's entry, with the core's settings (cmake/Plugin.cmake).
target_link_libraries(Braidmix_CLAP PRIVATE braidmix_plugin braidmix_core juce::juce_recommended_config_flags)
target_compile_options(Braidmix_CLAP PRIVATE -Wall -Wextra)

set_target_properties(Braidmix_CLAP PROPERTIES
    OUTPUT_NAME Braidmix
    PREFIX ""
    SUFFIX ".clap"
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/Braidmix_artefacts/$<CONFIG>/CLAP"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# On Windows clap_entry is the one dllexport, which is all a DLL then exports.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
    # Everything but clap_entry stays local, JUCE's symbols included, so two plug-ins built on
    # different JUCE versions never bind to each other's code.
    target_link_options(Braidmix_CLAP PRIVATE -Wl,--no-undefined
        "-Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/clap-exports.map")
    set_property(TARGET Braidmix_CLAP APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/clap-exports.map")
endif()
