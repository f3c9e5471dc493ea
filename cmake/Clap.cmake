# Braidmix.clap: the CLAP plug-in, a shared module built from the same shared-code library
# (target `Braidmix`) as the VST3 and LV2, with our own declarations of the CLAP ABI
# (source/clap/ClapAbi.h). It exports only `clap_entry`.
#
# Output: Braidmix_artefacts/<config>/CLAP/Braidmix.clap (a single file on Linux and Windows).

if(BRAIDMIX_DSP_ONLY)
    return()
endif()

file(GLOB BRAIDMIX_CLAP_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/../source/clap/*.cpp")

add_library(Braidmix_CLAP MODULE ${BRAIDMIX_CLAP_SOURCES})
# The JUCE modules are compiled once, into the shared-code library: only its include paths and
# definitions come along (linking the module targets would compile them again).
target_link_libraries(Braidmix_CLAP PRIVATE Braidmix juce::juce_recommended_config_flags)
target_include_directories(Braidmix_CLAP PRIVATE $<TARGET_PROPERTY:Braidmix,INCLUDE_DIRECTORIES>)
target_compile_definitions(Braidmix_CLAP PRIVATE $<TARGET_PROPERTY:Braidmix,COMPILE_DEFINITIONS>)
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
