#pragma once

#include "effects/dsp/DspCosineTable.h"
#include "effects/dsp/Glide.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"
#include "effects/dsp/OscillatorPitch.h"

#include <cstdint>

namespace Braidmix::dsp
{

/** Ring modulation with a cosine oscillator: X sets its pitch (notes 36..107, instant),
    Y crossfades from dry to the modulated signal. */
struct RingState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "RING",
        followsTempo,
        "oscillator pitch, notes 36 to 107",
        "dry/wet mix",
        "PITCH",
        "MIX",
        oscillatorFrequencyReadout,
        readout::percent,
        "This processor applies ring-modulation to the signal.\nThe X axis controls the modulation oscillator "
        "frequency while the Y axis controls the effect mix.",
        3,
        2,
    };

    /** No tail: a modulation of the input as it passes: nothing of it is kept. */
    static double tailSeconds (const TailSettings&) noexcept { return 0.0; }

    std::uint32_t phase = 0;
    double phaseScale = 0.0; // 4294967296 / sample rate
    double mix = 0.0; // smoothed Y
    DspCosineTable table; // filled once, at construction

    // Settled controls cost nothing: the phase increment is kept for the last X (the sample rate
    // only changes on a reset), and the mix glide stops stepping once it rests.
    Memo<std::uint32_t> incrementForX;
    double mixResting = notYetComputed;

    RingState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
