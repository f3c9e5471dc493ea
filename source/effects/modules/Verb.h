#pragma once

#include "effects/dsp/DspCosineTable.h"
#include "effects/dsp/DspDelay.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

#include <cstdint>

namespace Braidmix::dsp
{

/**
    VERB: a plate reverberator. The mono sum goes through a 10 ms predelay, a one-pole bandwidth
    filter and four allpass diffusers into a two-sided figure-eight tank; each side is a modulated
    allpass, a delay, a damping lowpass, a second allpass and a second delay, and feeds the other.
    The stereo wet signal is tapped from seven points of the tank per side.

    All tank and diffuser lengths are in samples and stay the same at every sample rate, so the
    room gets smaller as the rate rises. X sets the tank decay (0.01 to 0.88), Y the wet amount.
*/
struct VerbState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "VERB",
        followsTempo,
        "tank decay, 0.01 to 0.88",
        "wet amount",
        "DECAY",
        "MIX",
        readout::plain,
        readout::percent,
        "A reverberation effect.\nThe X axis controls the reverberation time while the Y axis controls the "
        "effect mix.",
        2,
        3,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    // Line lengths in samples. The tank and diffuser lengths are the plate's own and the same
    // at every rate; each is also the tap at the end of its line.

    /** 100 ms at the construction rate of 44100 Hz. The line never grows, so above 44.1 kHz the
        10 ms predelay still fits and only a rate above 441 kHz would be clamped by it. */
    static constexpr int predelaySize = static_cast<int> (44100.0 * 0.1);
    static constexpr int diffuser1Size = 142;
    static constexpr int diffuser2Size = 107;
    static constexpr int diffuser3Size = 379;
    static constexpr int diffuser4Size = 277;
    static constexpr int leftModAllpassSize = 688; // swept 672 ± 16 by the left LFO
    static constexpr int leftDelay1Size = 4453;
    static constexpr int leftAllpassSize = 1800;
    static constexpr int leftDelay2Size = 3720;
    static constexpr int rightModAllpassSize = 924; // swept 908 ± 16 by the right LFO
    static constexpr int rightDelay1Size = 4217;
    static constexpr int rightAllpassSize = 2656;
    static constexpr int rightDelay2Size = 3163;

    /** The modulated allpasses' delays swing this many samples either side of their centres,
        which sit that far short of the lines' ends. */
    static constexpr double modulationDepth = 16.0;
    static constexpr double leftModAllpassCentre = leftModAllpassSize - modulationDepth; // 672
    static constexpr double rightModAllpassCentre = rightModAllpassSize - modulationDepth; // 908

    /** The left output's seven taps, in samples back from the write: it adds two taps of the
        right side's first delay and one of its second delay, and subtracts the right allpass and
        the left side's second delay, allpass and first delay. */
    struct LeftOutputTaps
    {
        static constexpr int rightDelay1A = 266, rightDelay1B = 2974, rightDelay2 = 1996;
        static constexpr int rightAllpass = 1913, leftDelay2 = 1066, leftAllpass = 187, leftDelay1 = 1990;
    };

    /** The right output's seven taps: it adds two taps of the left side's first delay and one of
        its second delay, and subtracts the right side's first delay, allpass and second delay and
        the left allpass. */
    struct RightOutputTaps
    {
        static constexpr int leftDelay1A = 353, leftDelay1B = 3627, leftDelay2 = 2673;
        static constexpr int rightDelay1 = 2111, rightAllpass = 335, rightDelay2 = 121, leftAllpass = 1228;
    };

    // Sized once, at construction; later resets only clear them.
    DspDelay predelay { predelaySize };
    DspDelay diffuser1 { diffuser1Size }, diffuser2 { diffuser2Size }, diffuser3 { diffuser3Size },
        diffuser4 { diffuser4Size };
    DspDelay leftModAllpass { leftModAllpassSize }, leftDelay1 { leftDelay1Size }, leftAllpass { leftAllpassSize },
        leftDelay2 { leftDelay2Size };
    DspDelay rightModAllpass { rightModAllpassSize }, rightDelay1 { rightDelay1Size },
        rightAllpass { rightAllpassSize }, rightDelay2 { rightDelay2Size };

    DspCosineTable cosineTable;

    // The two slow LFOs (0.1 Hz and 0.07 Hz) that sweep the modulated allpasses.
    std::uint32_t leftPhase = 0;
    std::uint32_t rightPhase = 0;
    std::uint32_t leftIncrement = 0;
    std::uint32_t rightIncrement = 0;
    double leftPhaseScale = 0.0; // 4294967296 / sample rate
    double rightPhaseScale = 0.0;

    double bandwidthState = 0.0;
    double leftDamping = 0.0;
    double rightDamping = 0.0;
    double decay = 0.0; // smoothed, before the 0..1 clamp
    double wet = 0.0; // smoothed Y

    VerbState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
