/*
 * Reverberates the stereo input. Each sample, the mono average passes through a predelay and
 * diffusers into two cross-fed tank halves, and each output channel is a tapped sum from both
 * halves. Every sample reads all delay lines first, then writes all of them, then steps them, so
 * each read sees only earlier samples. The constructor sizes every line and reset repeats the same
 * sizing, then zeroes the LFO phases and filter states. X sets the decay and Y the wet amount.
 */
#include "Verb.h"

#include "dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    // 100 ms at the construction rate of 44100 Hz. The line never grows, so above 44.1 kHz the
    // 10 ms predelay still fits and only a rate above 441 kHz would be clamped by it.
    constexpr int predelaySize = static_cast<int> (44100.0 * 0.1);

    // These lengths double as the read taps below, so each diffuser's delay in samples is its
    // size.
    constexpr int diffuser1Size = 142;
    constexpr int diffuser2Size = 107;
    constexpr int diffuser3Size = 379;
    constexpr int diffuser4Size = 277;
    constexpr int leftModAllpassSize = 688;
    // The feedback reads repeat these tank lengths as literals (4453, 3720, 4217, 3163). Changing
    // a size here means changing those taps too.
    constexpr int leftDelay1Size = 4453;
    constexpr int leftAllpassSize = 1800;
    constexpr int leftDelay2Size = 3720;
    constexpr int rightModAllpassSize = 924;
    constexpr int rightDelay1Size = 4217;
    constexpr int rightAllpassSize = 2656;
    constexpr int rightDelay2Size = 3163;
} // namespace

VerbState::VerbState()
{
    // reset makes the same calls with the same sizes, then clears the rest of the state.
    predelay.reset (predelaySize);
    diffuser1.reset (diffuser1Size);
    diffuser2.reset (diffuser2Size);
    diffuser3.reset (diffuser3Size);
    diffuser4.reset (diffuser4Size);
    leftModAllpass.reset (leftModAllpassSize);
    leftDelay1.reset (leftDelay1Size);
    leftAllpass.reset (leftAllpassSize);
    leftDelay2.reset (leftDelay2Size);
    rightModAllpass.reset (rightModAllpassSize);
    rightDelay1.reset (rightDelay1Size);
    rightAllpass.reset (rightAllpassSize);
    rightDelay2.reset (rightDelay2Size);

    reset (44100.0, 64);
}

void VerbState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);

    predelay.reset (predelaySize);
    diffuser1.reset (diffuser1Size);
    diffuser2.reset (diffuser2Size);
    diffuser3.reset (diffuser3Size);
    diffuser4.reset (diffuser4Size);
    leftModAllpass.reset (leftModAllpassSize);
    leftDelay1.reset (leftDelay1Size);
    leftAllpass.reset (leftAllpassSize);
    leftDelay2.reset (leftDelay2Size);
    rightModAllpass.reset (rightModAllpassSize);
    rightDelay1.reset (rightDelay1Size);
    rightAllpass.reset (rightAllpassSize);
    rightDelay2.reset (rightDelay2Size);

    // Phase 0 reads cosine 1, so the modulated allpasses start at their longest, 688 and 924.
    leftPhase = 0;
    rightPhase = 0;
    leftIncrement = 0;
    rightIncrement = 0;
    // Phase units per hertz at the current rate are 2^32 / sr.
    leftPhaseScale = 4294967296.0 / sr;
    rightPhaseScale = 4294967296.0 / sr;

    bandwidthState = 0.0;
    leftDamping = 0.0;
    rightDamping = 0.0;
    decay = 0.0;
    wet = 0.0;
}

int VerbState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (!beginBlock (inputs, outputs, n))
        return error;

    const auto k60 = slideCoefficient (sr, 60.0);
    // The predelay is 10 ms in samples: 441 at 44100 Hz and 480 at 48000 Hz.
    const auto predelayTime = sr * 0.001 * 10.0;
    // The increments are recomputed every block from the current rate's scale. The phases
    // themselves carry over.
    leftIncrement = DspCosineTable::increment (0.1, leftPhaseScale);
    rightIncrement = DspCosineTable::increment (0.07, rightPhaseScale);

    const auto* inL = inputs[0];
    const auto* inR = inputs[1];
    const auto* inX = inputs[2];
    const auto* inY = inputs[3];
    auto* outL = outputs[0];
    auto* outR = outputs[1];

    for (int i = 0; i < n; ++i)
    {
        const auto l = inL[i];
        const auto r = inR[i];
        const auto x = inX[i];
        const auto y = inY[i];

        slide (wet, y, k60);
        // Decay glides toward 0.87·X² + 0.01, so X = 0.5 gives 0.2275. g is this glide clamped to
        // 0..1, and it scales both tank feedback paths.
        slide (decay, 0.87 * fixNan (std::pow (x, 2.0)) + 0.01, k60);
        const auto g = clampControl (decay, 0.0, 1.0);

        // This is the average of the two channels.
        const auto mono = l + 0.5 * (r - l);

        // A one-pole lowpass with coefficient 0.5 smooths the predelay output, which is read
        // before this sample's write.
        bandwidthState = fixDenorm (bandwidthState + 0.5 * (predelay.readLinear (predelayTime) - bandwidthState));

        // Input diffusers: each reads its line's oldest sample and stores v for the write below.
        auto diffused = bandwidthState;

        const auto z1 = diffuser1.readTap (diffuser1Size);
        // Each diffuser is an allpass: v = in − g·z is stored and z + g·v is passed on. g is 0.75
        // for the first two diffusers and 0.625 for the last two.
        const auto v1 = diffused - 0.75 * z1;
        diffused = z1 + 0.75 * v1;

        const auto z2 = diffuser2.readTap (diffuser2Size);
        const auto v2 = diffused - 0.75 * z2;
        diffused = z2 + 0.75 * v2;

        const auto z3 = diffuser3.readTap (diffuser3Size);
        const auto v3 = diffused - 0.625 * z3;
        diffused = z3 + 0.625 * v3;

        const auto z4 = diffuser4.readTap (diffuser4Size);
        const auto v4 = diffused - 0.625 * z4;
        diffused = z4 + 0.625 * v4;

        const auto tankInput = diffused;

        const auto cosL = cosineTable.lookup (leftPhase);
        const auto cosR = cosineTable.lookup (rightPhase);
        leftPhase += leftIncrement; // unsigned: wraps modulo 2^32
        rightPhase += rightIncrement;

        // Left half of the tank, fed by the end of the right half.
        const auto zL = leftModAllpass.readLinear (16.0 * cosL + 672.0);
        // The modulated tap sweeps 672 ± 16, that is 656 to 688 samples, so its longest read
        // equals the line's size.
        const auto vL = tankInput + g * (rightDelay2.readTap (3163)) + 0.7 * zL;
        const auto leftDelay1In = zL - 0.7 * vL;

        // Damping is a one-pole lowpass on the end of the first delay. g scales it before the
        // second allpass, which is how a lower decay shortens the tail.
        leftDamping = fixDenorm (0.5 * leftDamping + 0.5 * leftDelay1.readTap (4453));
        const auto a1 = leftAllpass.readTap (1800);
        const auto uL = g * leftDamping - 0.5 * a1;
        const auto leftDelay2In = 0.5 * uL + a1;

        // Right half, fed by the end of the left half (read before this sample's writes).
        const auto zR = rightModAllpass.readLinear (16.0 * cosR + 908.0);
        const auto vR = tankInput + g * (leftDelay2.readTap (3720)) + 0.7 * zR;
        const auto rightDelay1In = zR - 0.7 * vR;

        rightDamping = fixDenorm (0.5 * rightDamping + 0.5 * rightDelay1.readTap (4217));
        const auto a2 = rightAllpass.readTap (2656);
        const auto uR = g * rightDamping - 0.5 * a2;
        const auto rightDelay2In = 0.5 * uR + a2;

        // Each output adds three taps and subtracts four, drawn from both tank halves, and scales
        // the sum by 0.6.
        const auto wetL = 0.6 * (rightDelay1.readTap (266) + rightDelay1.readTap (2974) + rightDelay2.readTap (1996) -
                                    rightAllpass.readTap (1913) - leftDelay2.readTap (1066) - leftAllpass.readTap (187) -
                                    leftDelay1.readTap (1990));
        const auto wetR =
            0.6 * (leftDelay1.readTap (353) + leftDelay1.readTap (3627) + leftDelay2.readTap (2673) - rightDelay1.readTap (2111) -
                      rightAllpass.readTap (335) - rightDelay2.readTap (121) - leftAllpass.readTap (1228));

        // The crossfade uses the smoothed wet: 0 passes the input and 1 gives only the reverb.
        outL[i] = l + wet * (wetL - l);
        outR[i] = r + wet * (wetR - r);

        // All writes come after all reads. Moving a write above a read in the same sample would
        // shorten that path by one sample.
        predelay.write (mono);
        diffuser1.write (v1);
        diffuser2.write (v2);
        diffuser3.write (v3);
        diffuser4.write (v4);
        leftModAllpass.write (vL);
        leftDelay1.write (leftDelay1In);
        leftAllpass.write (uL);
        leftDelay2.write (leftDelay2In);
        rightModAllpass.write (vR);
        rightDelay1.write (rightDelay1In);
        rightAllpass.write (uR);
        rightDelay2.write (rightDelay2In);

        // Each line advances only after its write, ready for the next sample's reads.
        predelay.step();
        diffuser1.step();
        diffuser2.step();
        diffuser3.step();
        diffuser4.step();
        leftModAllpass.step();
        leftDelay1.step();
        leftAllpass.step();
        leftDelay2.step();
        rightModAllpass.step();
        rightDelay1.step();
        rightAllpass.step();
        rightDelay2.step();
    }

    return error;
}

} // namespace Braidmix::dsp
