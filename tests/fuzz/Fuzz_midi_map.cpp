// A MIDI map file of any content, then a block that moves every controller: the map decides which
// parameters the controllers reach.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace braidmix_test;
    restoreBaseline();

    static const auto file = temporaryHome().getChildFile ("fuzz-input.mpcc");
    if (! file.replaceWithData (data, size))
        std::abort();

    auto& mapper = processor().ccMapper;
    if (mapper.loadMapFile (file))
    {
        // What the editor asks of a loaded map.
        for (auto* parameter : processor().getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                (void) mapper.getMappedController (ranged->paramID);
        (void) mapper.getNumMappings();
    }

    juce::MidiBuffer midi;
    for (int controller = 0; controller < 128; ++controller)
        midi.addEvent (juce::MidiMessage::controllerEvent (1 + controller % 16, controller, (controller * 37) % 128),
                       controller % blockSize);
    renderBlockAndCheck (midi);

    // A loaded map saves back to the same map.
    const auto saved = mapper.createMapXml();
    if (saved == nullptr || ! mapper.loadMap (*saved))
        std::abort();
    const auto again = mapper.createMapXml();
    if (! saved->isEquivalentTo (again.get(), false))
        std::abort();
    return 0;
}
