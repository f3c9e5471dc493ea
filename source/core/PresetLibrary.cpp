/*
 * Locates, lists, checks, reads and writes preset files in the user's application-data folder.
 * Reading goes through parseDocument, which checks in turn that the text is valid UTF-8, stays
 * within NestingLimit, carries no processing instruction beyond one leading declaration, and holds
 * no element with a repeated attribute; any failure yields nullptr. textOfBinaryState recovers the
 * XML text from JUCE's binary state blob so that it can pass the same checks. The index helpers
 * wrap around a name list when browsing to the next or previous preset.
 */
#include "PresetLibrary.h"

#include "NestingLimit.h"

#include <cstring>
#include <unordered_set>

namespace Braidmix
{

juce::File PresetLibrary::presetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quorvane")
        .getChildFile ("Presets")
        .getChildFile ("Braidmix");
}

juce::File PresetLibrary::midiPresetFolder() { return presetFolder().getChildFile ("MIDI"); }

juce::File PresetLibrary::userDefaultFile() { return presetFileFor (userDefaultName); }

juce::File PresetLibrary::presetFileFor (const juce::String& name)
{
    return presetFolder().getChildFile (name + fileExtension);
}

void PresetLibrary::createFolders()
{
    presetFolder().createDirectory();
    midiPresetFolder().createDirectory();
}

namespace
{
    juce::Array<juce::File> presetFiles (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, false, PresetLibrary::fileWildcard);
    }
} // namespace

juce::StringArray PresetLibrary::listPresetNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : presetFiles (folder))
        names.add (f.getFileNameWithoutExtension());
    // A natural sort puts "Preset 2" before "Preset 10".
    names.sortNatural();
    return names;
}

juce::StringArray PresetLibrary::listPresetFileNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : presetFiles (folder))
        names.add (f.getFileName());
    names.sortNatural();
    return names;
}

int PresetLibrary::indexOf (const juce::StringArray& list, const juce::String& name)
{
    // The match ignores case and returns -1 when the name is absent.
    return list.indexOf (name, false);
}

int PresetLibrary::nextIndex (int current, int size) noexcept
{
    if (size <= 0)
        return -1;
    // With size 3, index 2 wraps to 0, and -1 (nothing selected) moves to 0.
    return current + 1 < size ? current + 1 : 0;
}

int PresetLibrary::previousIndex (int current, int size) noexcept
{
    if (size <= 0)
        return -1;
    // With size 3, index 0 wraps to 2, and so do -1 and any index past the end, such as 5.
    return current - 1 >= 0 && current - 1 < size ? current - 1 : size - 1;
}

bool PresetLibrary::isSafePresetName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    // A leading or trailing space or dot is refused.
    if (name.startsWithChar (' ') || name.endsWithChar (' ') || name.startsWithChar ('.') || name.endsWithChar ('.'))
        return false;
    // Control characters, DEL and the characters reserved in Windows file names are refused.
    for (const auto c : name)
        if (c < 0x20 || c == 0x7f || juce::String ("<>:\"/\\|?*").containsChar (c))
            return false;
    // Long names fail on some file systems; 200 leaves room for the folder and the extension.
    return name.getNumBytesAsUTF8() <= 200;
}

std::unique_ptr<juce::XmlElement> PresetLibrary::readDocument (const juce::File& file)
{
    // A default-constructed File or a missing file yields nullptr.
    if (file == juce::File() || ! file.existsAsFile())
        return nullptr;
    return parseDocument (file.loadFileAsString());
}

namespace
{
    /** JUCE's reader keeps both of two same-named attributes; a ValueTree made from the element
        reads the first and writes back the last, so a document with value="0" value="16" would play
        one value and save the other. XML forbids the repetition, and such a document is refused. */
    bool hasRepeatedAttribute (const juce::XmlElement& element)
    {
        // This recursion is bounded, because parseDocument checks nesting before the element
        // exists.
        std::unordered_set<juce::String> names;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (! names.insert (element.getAttributeName (i)).second)
                return true;
        for (const auto* child : element.getChildIterator())
            if (hasRepeatedAttribute (*child))
                return true;
        return false;
    }
} // namespace

std::unique_ptr<juce::XmlElement> PresetLibrary::parseDocument (const juce::String& xmlText)
{
    const auto* bytes = xmlText.toRawUTF8();
    // strlen stops at the first NUL, the same place where the nesting scan and JUCE's reader stop.
    const auto length = std::strlen (bytes);
    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) length))
        return nullptr;
    if (! NestingLimit::xmlWithinLimit ({ bytes, length }))
        return nullptr;

    // Skips one leading declaration. Any further "<?" anywhere after it refuses the document.
    auto body = xmlText.trimStart();
    if (body.startsWith ("<?"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);
    if (body.contains ("<?"))
        return nullptr;

    // The untrimmed text is parsed; the trimming above served only the "<?" check.
    auto xml = juce::parseXML (xmlText);
    return xml != nullptr && ! hasRepeatedAttribute (*xml) ? std::move (xml) : nullptr;
}

juce::String PresetLibrary::textOfBinaryState (const void* data, size_t sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    // The header is 8 bytes: the magic number, then a little-endian text length. More than 8 bytes
    // are required, so at least one byte of text follows.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};
    // A length of 2^31 or more reads as negative, as it does for JUCE's reader: no text.
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0)
        return {};
    // Reads no more bytes than are present. For example, a header that claims 1000 bytes with only
    // 50 after it reads 50.
    return juce::String::fromUTF8 (static_cast<const char*> (data) + 8,
                                   (int) std::min (sizeInBytes - 8, static_cast<size_t> (length)));
}

bool PresetLibrary::writeDocument (const juce::XmlElement& xml, const juce::File& file)
{
    // Returns false when the file could not be written.
    return xml.writeTo (file);
}

} // namespace Braidmix
