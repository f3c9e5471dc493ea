/*
 * Prints the three listings to the standard output: effect types by index, every parameter with
 * its range, default and accepted values, and the preset names. listParameters builds each
 * parameter from its spec with createParameter, so the range and texts shown are those the
 * parameter object itself reports. It lists every slot's parameters before the global ones.
 * listPresets needs JUCE's GUI initialiser alive before it prepares the user folders.
 */
#include "Listings.h"

#include "ParameterOverride.h"

#include "core/FactoryPresetSeeder.h"
#include "core/ParameterTable.h"
#include "core/PresetLibrary.h"
#include "effects/EffectTable.h"

#include <iostream>

namespace Braidmix::tools
{

void listEffects()
{
    std::cout << "Effect types, for --set fx_type_ctl_N=NUMBER or NAME:\n";
    // The index printed is the number --set takes for an effect type, and an effect's name stands
    // for that same index.
    for (size_t i = 0; i < effectTable.size(); ++i)
        std::cout << juce::String ((int) i).paddedLeft (' ', 4) << "  " << effectTable[i].displayName << "\n";
}

void listParameters()
{
    std::cout << juce::String ("ID").paddedRight (' ', 20) << juce::String ("Name").paddedRight (' ', 22)
              << juce::String ("Range").paddedRight (' ', 20) << juce::String ("Default").paddedRight (' ', 12) << "Values\n";

    auto show = [] (const ParameterSpec& spec, const juce::String& id, const juce::String& name) {
        const auto parameter = createParameter (spec, id, name);
        const auto& range = parameter->getNormalisableRange();
        // Turns a plain value into the parameter's 0 to 1 form and asks the parameter for its
        // display text, so the default and the value pairs read as the plug-in shows them.
        auto text = [&] (float v) { return parameter->getText (parameter->convertTo0to1 (v), 100).trim(); };
        const auto label = juce::String (spec.label);
        const auto rangeText = juce::String (range.start) + " to " + juce::String (range.end) + (label.isEmpty() ? "" : " " + label);

        juce::String values;
        // An effect slot's type has one value per effect, and --list-effects lists those instead
        // of a long list here.
        if (id.startsWith (slotParameterTable[effectType].idPrefix))
            values = "effect numbers or names (--list-effects)";
        else if (isStepped (range))
        {
            juce::StringArray pairs;
            auto textsAreNumbers = true;
            // isStepped holds only for an interval of at least 1 and at most 64 steps, so this
            // lists at most 65 values. A range of 0 to 3 in steps of 1 gives 0, 1, 2 and 3.
            for (auto v = range.start; v <= range.end; v += range.interval)
            {
                pairs.add (juce::String ((int) v) + " " + text (v));
                // When every text is just its own number, as "0" to "3" would be, the pairs add
                // nothing and the line says "whole numbers" instead.
                textsAreNumbers = textsAreNumbers && text (v) == juce::String ((int) v);
            }
            values = textsAreNumbers ? juce::String ("whole numbers") : pairs.joinIntoString (", ");
        }
        else
            values = "numbers in steps of " + juce::String (range.interval);

        std::cout << id.paddedRight (' ', 20) << name.paddedRight (' ', 22) << rangeText.paddedRight (' ', 20)
                  << text (spec.defaultValue).paddedRight (' ', 12) << values << "\n";
    };

    for (int slot = 0; slot < numSlots; ++slot)
        for (int kind = 0; kind < numSlotParameters; ++kind)
        {
            const auto& spec = slotParameterTable[(size_t) kind];
            // The display name counts slots from 1, while the loop counts them from 0.
            show (spec, slotParameterId ((SlotParameter) kind, slot), "FX " + juce::String (slot + 1) + " " + spec.name);
        }
    for (const auto& spec : globalParameterTable)
        show (spec, spec.idPrefix, spec.name);
}

void listPresets()
{
    // As any instance does on its first run for a user: the built-in library into the user's folders.
    juce::ScopedJuceInitialiser_GUI juce; // the preferences file runs a timer
    FactoryPresetSeeder::prepareUserFolders();

    auto show = [] (const juce::String& title, const juce::StringArray& names) {
        std::cout << title << ":\n";
        for (const auto& name : names)
            std::cout << "  " << name << "\n";
        if (names.isEmpty())
            std::cout << "  (none)\n";
    };
    auto list = [&show] (const juce::String& title, const juce::File& folder) {
        show (title + " (" + folder.getFullPathName() + ")", PresetLibrary::listPresetNames (folder));
    };
    juce::StringArray factory, factoryMidi;
    // The built-in files are split by isMidiPreset into two lists and read from the library, not
    // from disk.
    for (const auto& file : FactoryLibrary::files())
        (file.isMidiPreset() ? factoryMidi : factory).add (file.presetName());
    show ("Factory presets (built in, copied into the user's folders on first use)", factory);
    show ("Factory MIDI program presets (built in)", factoryMidi);
    // These two lists are read from the user's folders, which prepareUserFolders has just filled.
    list ("User presets", PresetLibrary::presetFolder());
    list ("MIDI program presets", PresetLibrary::midiPresetFolder());
}

} // namespace Braidmix::tools
