// Writes the factory preset library through the plug-in's own savePreset, and its files for hosts.
//
//   braidmix_preset_tool generate <presets folder>   rewrite every factory preset file
//   braidmix_preset_tool host-presets <folder>       the built-in library for hosts' preset
//                                                    browsers: vst3/*.vstpreset, lv2/presets.ttl
//                                                    and the LV2 manifest's entries for them

#include "FactoryPresets.h"

#include "HostPresetFiles.h"

#include "core/PresetLibrary.h"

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

int writeHostPresets (const juce::File& target)
{
    const auto home = useScratchHome();
    const auto written = tools::writeHostPresets (target);
    home.deleteRecursively();
    if (written < 0)
    {
        std::cerr << "could not write the host presets into " << target.getFullPathName() << "\n";
        return 1;
    }
    std::cout << written << " presets written for hosts into " << target.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String command (argc == 3 ? argv[1] : "");
    if (command != "generate" && command != "host-presets")
    {
        std::cerr << "usage: braidmix_preset_tool generate|host-presets <folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    return command == "generate" ? generate (folder) : writeHostPresets (folder);
}
