#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Braidmix
{

/**
    Where presets live and how they are listed, read and written. Presets are state documents in
    "*.brxp" files under the user's application-data folder:

        Quorvane/Presets/Braidmix/             presets, the user default "User_Default.brxp"
        Quorvane/Presets/Braidmix/MIDI/        presets chosen by MIDI program number

    A preset's list name is its file name without the extension.
*/
class PresetLibrary
{
public:
    static constexpr const char* fileExtension = ".brxp";
    static constexpr const char* fileWildcard = "*.brxp";
    static constexpr const char* userDefaultName = "User_Default";
    static constexpr const char* initialPresetName = "Dubbed1";

    static juce::File presetFolder();
    static juce::File midiPresetFolder();
    static juce::File userDefaultFile();
    static juce::File presetFileFor (const juce::String& name);

    /** Creates both folders (and their parents) where missing. */
    static void createFolders();

    /** The list names of the "*.brxp" files directly in a folder, in natural order ignoring case. */
    static juce::StringArray listPresetNames (const juce::File& folder);
    /** The same files by full file name, extension included. */
    static juce::StringArray listPresetFileNames (const juce::File& folder);

    /** Index of the first entry equal to name (case-sensitive), or -1. */
    static int indexOf (const juce::StringArray& list, const juce::String& name);
    /** The entry after current, wrapping to 0 (also from -1); -1 for an empty list. */
    static int nextIndex (int current, int size) noexcept;
    /** The entry before current, wrapping to the last (also from -1); -1 for an empty list. */
    static int previousIndex (int current, int size) noexcept;

    /**
        Whether a name can be saved as a preset file inside the preset folder and listed under the
        same name: not empty, not "." or "..", no path separators, no control characters, none of
        the characters that some file systems refuse (<>:"|?*), no leading or trailing space or dot.
    */
    static bool isSafePresetName (const juce::String& name);

    /**
        The parsed document of XML text; null for bad XML and for text JUCE's reader cannot be
        trusted with, which is refused before it is parsed:
        - text that is not valid UTF-8 up to its end: the reader steps over a broken sequence by the
          length its first byte announces, past a NUL or the end of the text;
        - a processing instruction anywhere but at the start: inside an element, one followed by
          text ("<a><?pi?>b</a>") sends the reader round in circles for good. The documents this
          product writes hold one only as their leading declaration.
        - text nested deeper than NestingLimit allows, which would overflow the stack of the reader.
        A document in which an element repeats an attribute is refused as bad XML.
    */
    static std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& xmlText);

    /**
        The XML text of a host state in the form getStateInformation writes it (JUCE's
        copyXmlToBinary: a magic number, the length of the text, the UTF-8 text); empty for data of
        any other form. Read here rather than by JUCE's getXmlFromBinary, which parses at once: the
        text must go through parseDocument's checks first.
    */
    static juce::String textOfBinaryState (const void* data, size_t sizeInBytes);

    /** The parsed document (parseDocument) of an existing file; null for a missing file or a folder. */
    static std::unique_ptr<juce::XmlElement> readDocument (const juce::File& file);
    /** Writes in JUCE's default XML text format, replacing the file; false if it could not. */
    static bool writeDocument (const juce::XmlElement& xml, const juce::File& file);
};

} // namespace Braidmix
