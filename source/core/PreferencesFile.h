#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace Braidmix
{

/**
    The per-user settings file that all instances share; it remembers only the editor's size. It
    sits at "Quorvane/Braidmix.prefs" in the user's application-data folder on every platform, next
    to the preset folder.
*/
class PreferencesFile
{
public:
    static constexpr const char* editorWidthKey = "editor_width";
    static constexpr const char* editorHeightKey = "editor_height";
    static constexpr int defaultEditorWidth = 980;
    static constexpr int defaultEditorHeight = 600;
    static constexpr int saveDelayMs = 3000;

    static juce::PropertiesFile::Options options();
    static juce::File location();
    static std::unique_ptr<juce::PropertiesFile> open();
};

} // namespace Braidmix
