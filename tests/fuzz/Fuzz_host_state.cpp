// setStateInformation with whatever bytes a host hands over: a project from another version, a
// truncated chunk, another plug-in's data.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace braidmix_test;
    restoreBaseline();

    processor().setStateInformation (data, (int) std::min<size_t> (size, 1 << 20));

    juce::MidiBuffer midi;
    renderBlockAndCheck (midi);
    checkStateRoundTrip();
    return 0;
}
