# The factory preset library, compiled into the shared-code library: every "*.brxp" file of
# presets/ and presets/MIDI/ (the files braidmix_preset_tool writes from tools/FactoryPresets.cpp)
# becomes one entry of a table of byte arrays (source/core/FactoryLibrary.h reads it). Each
# instance seeds a user's preset folders from that table, so no installer has to copy presets.
#
# The table is written at configure time; a change to a preset file configures again.

set(_presets "${PROJECT_SOURCE_DIR}/presets")
file(GLOB _factory_top CONFIGURE_DEPENDS "${_presets}/*.brxp")
file(GLOB _factory_midi CONFIGURE_DEPENDS "${_presets}/MIDI/*.brxp")
list(SORT _factory_top)
list(SORT _factory_midi)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_factory_top} ${_factory_midi})

set(_arrays "")
set(_entries "")
set(_index 0)
foreach(_file IN LISTS _factory_top _factory_midi)
    file(RELATIVE_PATH _relative "${_presets}" "${_file}")
    file(READ "${_file}" _hex HEX)
    string(LENGTH "${_hex}" _hex_length)
    math(EXPR _size "${_hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n        " _bytes "${_bytes}")
    string(APPEND _arrays "    const unsigned char file${_index}[] = {\n        ${_bytes}\n    };\n")
    string(APPEND _entries "    { \"${_relative}\", file${_index}, ${_size} },\n")
    math(EXPR _index "${_index} + 1")
endforeach()

set(BRAIDMIX_FACTORY_LIBRARY_SOURCE "${CMAKE_BINARY_DIR}/generated/FactoryLibraryData.cpp")
file(CONFIGURE OUTPUT "${BRAIDMIX_FACTORY_LIBRARY_SOURCE}" @ONLY CONTENT
"// Written by cmake/FactoryLibrary.cmake from presets/: do not edit.
#include \"core/FactoryLibrary.h\"

namespace Braidmix
{
namespace
{
@_arrays@} // namespace

const std::vector<FactoryLibrary::File>& FactoryLibrary::files()
{
    static const std::vector<File> table {
@_entries@    };
    return table;
}

} // namespace Braidmix
")
