// The one-line JSON arrays of the state document: step rows and view modes.

#include "core/StateDocument.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using Braidmix::StateDocument;
    const juce::var text (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size));

    // Step values go straight to the audio thread's sequencers: every one must be a finite number.
    const auto row = StateDocument::readStepRow (text);
    for (const auto v : row)
        if (! std::isfinite (v))
        {
            fprintf (stderr, "non-finite step value\n");
            std::abort();
        }

    // A row written back and read again is the same row.
    const auto written = StateDocument::toJsonArray (row.data(), (int) row.size());
    if (StateDocument::readStepRow (written) != row)
    {
        fprintf (stderr, "step row changed on a round trip: %s\n", written.toRawUTF8());
        std::abort();
    }

    std::array<int, Braidmix::numSlots> modes {};
    (void) StateDocument::readViewModes (text, modes);
    return 0;
}
