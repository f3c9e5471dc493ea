# Read after CMake's Windows platform rules (see mingw-w64-x86_64.cmake): puts the image and
# compression libraries that Debian's JUCE expects from the system in front of the Windows ones.
# libpng needs zlib, so -lz comes after it. Read once per language, hence the check.
foreach(_lang C CXX)
    if(NOT CMAKE_${_lang}_STANDARD_LIBRARIES_INIT MATCHES "-lpng16")
        set(CMAKE_${_lang}_STANDARD_LIBRARIES_INIT "-lpng16 -ljpeg -lz ${CMAKE_${_lang}_STANDARD_LIBRARIES_INIT}")
    endif()
endforeach()
