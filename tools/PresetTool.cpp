// Writes the factory preset library through the plug-in's own savePreset.
//
//   braidmix_preset_tool generate <presets folder>   rewrite every factory preset file

#include "FactoryPresets.h"

#include <cstdlib>
#include <iostream>

using namespace Braidmix;

namespace
{
/** Points the application-data folder at a scratch home, so that generating never reads the
    user's default or presets and never writes into the user's folders. */
juce::File useScratchHome()
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("braidmix-preset-tool-" + juce::String (juce::Time::currentTimeMillis()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    return home;
}

int generate (const juce::File& target)
{
    const auto home = useScratchHome();
    int written = 0;

    for (const auto& preset : tools::factoryPresets())
    {
        BraidmixAudioProcessor processor;
        tools::applyPreset (preset, processor);
        if (! processor.savePreset (preset.name))
        {
            std::cerr << "could not save " << preset.name << "\n";
            return 1;
        }

        const auto saved = processor.presetFileFor (preset.name);
        const auto folder = preset.midiFolder ? target.getChildFile ("MIDI") : target;
        folder.createDirectory();
        if (! saved.moveFileTo (folder.getChildFile (saved.getFileName())))
        {
            std::cerr << "could not write " << folder.getChildFile (saved.getFileName()).getFullPathName() << "\n";
            return 1;
        }
        ++written;
    }

    home.deleteRecursively();
    std::cout << written << " presets written to " << target.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3 || juce::String (argv[1]) != "generate")
    {
        std::cerr << "usage: braidmix_preset_tool generate <presets folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    return generate (folder);
}
