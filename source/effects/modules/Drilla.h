#pragma once

#include "effects/dsp/DspDelay.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readout in the effect's own units, from the same curves as its DSP. */
std::string drillaChunkReadout (double control);

/**
    Stutter on the host's tempo: the input is cut into chunks of 1/64 to 1 beat (X, longer to the
    right) gathered in groups of 16 down to 4 chunks; every chunk of a group replays the group's
    first chunk. Y mixes the repeats in (60 ms glide).

    The grid starts with the first sample after a reset; it is not aligned to the host's bar.
*/
struct DrillaState : TempoDspState
{
    static constexpr EffectDescriptor descriptor {
        "DRILLA",
        followsTempo,
        "chunk length, 1/64 to 1 beat, and the group size, 16 down to 4 chunks",
        "mix of the repeats",
        "CHUNK",
        "MIX",
        drillaChunkReadout,
        readout::percent,
        "This effect loops small chunks of its input.\nThe X axis controls the chunk size, proportional to the "
        "tempo, while the Y axis controls the effect depth.",
        5,
        1,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    DrillaState();

    void reset (double sampleRate, int vectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    DspDelay lineA { lineLength }; // right input
    DspDelay lineB { lineLength }; // left input
    double sampleCount = 0.0; // samples into the current chunk
    // The algorithm's sample rate is the record's `sampleRate`.
    double mix = 0.0; // Y after the glide
    double chunkCount = 0.0; // chunks into the current group
    // `tempo` lives in TempoDspState; reset() puts it back to 120.

    /** Three beats at 20 BPM and a high host rate would need more; longer repeats are clamped. */
    static constexpr int lineLength = 800000;

    /** Chunk length in beats for nearest(6 X + 1); below 1 the chunk is empty, above 7 one beat. */
    static double chunkBeats (int n) noexcept;

    /** Chunk length in beats for a control value X. */
    static double beatsFor (double x) noexcept;

    /** beatsFor (X), kept so a settled X costs no rounding. */
    Memo<double> beats;
};

} // namespace Braidmix::dsp
