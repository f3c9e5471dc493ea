// A preset file of any content loaded the way the preset menu loads one: read from disk, applied
// with processing suspended, followed by the re-prepare.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace braidmix_test;
    restoreBaseline();

    static const auto file = temporaryHome().getChildFile ("fuzz-input.brxp");
    if (! file.replaceWithData (data, size))
        std::abort();

    processor().loadPresetFile (file);

    juce::MidiBuffer midi;
    renderBlockAndCheck (midi);
    checkStateRoundTrip();
    return 0;
}
