# The Linux package: `cpack -G DEB` in the build folder, through scripts/package-linux.sh, which
# also packs the same install tree into a .tar.gz for other distributions.
#
#   /usr/lib/vst3/Braidmix.vst3, /usr/lib/lv2/Braidmix.lv2, /usr/lib/clap/Braidmix.clap
#   /usr/bin/Braidmix, /usr/bin/braidmix-render
#   /usr/share/braidmix/demo-loop.wav                    rendered by braidmix-render without input
#   /usr/share/vst3/presets/Quorvane/Braidmix/*.vstpreset the factory presets for VST3 hosts
#   /usr/share/man/man1/braidmix-render.1.gz, /usr/share/doc/braidmix/{README.md,copyright,changelog.gz}
#
# Each user gets the factory presets in the plug-in's own menu from the plug-in itself.

if(BRAIDMIX_DSP_ONLY OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT TARGET braidmix-render)
    return()
endif()

include(GNUInstallDirs)
set(_artefacts "${CMAKE_BINARY_DIR}/Braidmix_artefacts/$<CONFIG>")
set(_packaging "${PROJECT_SOURCE_DIR}/packaging/linux")
set(_doc "share/doc/braidmix")

install(DIRECTORY "${_artefacts}/VST3/Braidmix.vst3" DESTINATION lib/vst3 COMPONENT braidmix)
install(DIRECTORY "${_artefacts}/LV2/Braidmix.lv2" DESTINATION lib/lv2 COMPONENT braidmix)
# Loaded with dlopen, never run: no executable bit (as for the other plug-in libraries).
install(FILES "${_artefacts}/CLAP/Braidmix.clap" DESTINATION lib/clap COMPONENT braidmix)
install(PROGRAMS "${_artefacts}/Standalone/Braidmix" DESTINATION bin COMPONENT braidmix)
install(TARGETS braidmix-render RUNTIME DESTINATION bin COMPONENT braidmix)
install(FILES "${PROJECT_SOURCE_DIR}/resources/demo/demo-loop.wav" DESTINATION share/braidmix COMPONENT braidmix)
install(DIRECTORY "${BRAIDMIX_HOST_PRESETS_DIR}/vst3/" DESTINATION share/vst3/presets/Quorvane/Braidmix
    COMPONENT braidmix FILES_MATCHING PATTERN "*.vstpreset")

# CPACK_STRIP_FILES strips only what install(TARGETS) installed: the plug-in libraries and the app
# come from JUCE's artefact folders, so they are stripped here.
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
        file(GLOB_RECURSE _binaries "${_root}/lib/vst3/*.so" "${_root}/lib/lv2/*.so")
        foreach(_binary IN LISTS _binaries ITEMS "${_root}/lib/clap/Braidmix.clap" "${_root}/bin/Braidmix")
            execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note "${_binary}")
        endforeach()
    endif()
]] COMPONENT braidmix)

# The man page names the project's version, like every other place that shows one.
set(_gz "${CMAKE_BINARY_DIR}/package")
set(_man "${_gz}/braidmix-render.1")
configure_file("${_packaging}/braidmix-render.1.in" "${_man}" @ONLY)

# Debian wants the man page and the changelog compressed with gzip -9n (no name, no time stamp).
add_custom_command(OUTPUT "${_gz}/braidmix-render.1.gz" "${_gz}/changelog.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_gz}"
    COMMAND sh -c "gzip -9n -c \"$0\" >\"$1\" && gzip -9n -c \"$2\" >\"$3\""
        "${_man}" "${_gz}/braidmix-render.1.gz"
        "${_packaging}/changelog" "${_gz}/changelog.gz"
    DEPENDS "${_man}" "${_packaging}/changelog"
    VERBATIM)
add_custom_target(braidmix_package_docs ALL DEPENDS "${_gz}/braidmix-render.1.gz" "${_gz}/changelog.gz")
install(FILES "${_gz}/braidmix-render.1.gz" DESTINATION share/man/man1 COMPONENT braidmix)
install(FILES "${_gz}/changelog.gz" "${_packaging}/copyright" "${PROJECT_SOURCE_DIR}/README.md"
    DESTINATION "${_doc}" COMPONENT braidmix)

set(CPACK_PACKAGE_NAME braidmix)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Quorvane <packages@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo multi-effect plug-in (VST3, LV2, CLAP) and renderer")
set(CPACK_PACKAGE_FILE_NAME "braidmix_${PROJECT_VERSION}_amd64")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvane.example")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The long description; CPack puts the summary above it as the synopsis, indents every line and
# turns the empty line into Debian's paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Braidmix runs stereo audio through a chain of six effect slots. Each slot
holds one of 24 effect types (filters, equalisers, distortions, delays,
modulation, pitch, reverb and spectral effects), played through an X/Y pad
and two tempo-locked 16-step sequencers.

This package holds the VST3, LV2 and CLAP plug-ins, the standalone app,
the braidmix-render command-line renderer and the factory presets, which
hosts' preset browsers list and which each user gets in the plug-in's own
preset menu on first use.")

include(CPack)
