#include "Verb.h"

#include "effects/dsp/DryWet.h"
#include "effects/dsp/DspMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Braidmix::dsp
{

namespace
{
    /** The tank's decay gain for an X: 0.01 to 0.88. */
    double decayFor (double x) noexcept
    {
        return 0.87 * fixNan (std::pow (x, 2.0)) + 0.01;
    }
} // namespace

VerbState::VerbState()
{
    reset (44100.0, 64);
}

void VerbState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);

    predelay.clear();
    diffuser1.clear();
    diffuser2.clear();
    diffuser3.clear();
    diffuser4.clear();
    leftModAllpass.clear();
    leftDelay1.clear();
    leftAllpass.clear();
    leftDelay2.clear();
    rightModAllpass.clear();
    rightDelay1.clear();
    rightAllpass.clear();
    rightDelay2.clear();

    // Phase 0 reads cosine 1, so the modulated allpasses start at their longest, 688 and 924.
    leftPhase = 0;
    rightPhase = 0;
    leftIncrement = 0;
    rightIncrement = 0;
    leftPhaseScale = 4294967296.0 / sampleRate;
    rightPhaseScale = 4294967296.0 / sampleRate;

    bandwidthState = 0.0;
    leftDamping = 0.0;
    rightDamping = 0.0;
    decay = 0.0;
    wet = 0.0;
}

int VerbState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto k60 = slideCoefficient (sampleRate, 60.0);
    const auto predelayTime = sampleRate * 0.001 * 10.0;
    leftIncrement = DspCosineTable::increment (0.1, leftPhaseScale);
    rightIncrement = DspCosineTable::increment (0.07, rightPhaseScale);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto l = inL[i];
        const auto r = inR[i];
        const auto x = inX[i];
        const auto y = inY[i];

        slide (wet, y, k60);
        slide (decay, decayFor (x), k60);
        const auto g = clampControl (decay, 0.0, 1.0);

        const auto mono = l + 0.5 * (r - l);

        bandwidthState = fixDenorm (bandwidthState + 0.5 * (predelay.readLinear (predelayTime) - bandwidthState));

        // Input diffusers: each reads its line's oldest sample and stores v for the write below.
        auto diffused = bandwidthState;

        const auto z1 = diffuser1.readTap (diffuser1Size);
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
        const auto zL = leftModAllpass.readLinear (modulationDepth * cosL + leftModAllpassCentre);
        const auto vL = tankInput + g * (rightDelay2.readTap (rightDelay2Size)) + 0.7 * zL;
        const auto leftDelay1In = zL - 0.7 * vL;

        leftDamping = fixDenorm (0.5 * leftDamping + 0.5 * leftDelay1.readTap (leftDelay1Size));
        const auto a1 = leftAllpass.readTap (leftAllpassSize);
        const auto uL = g * leftDamping - 0.5 * a1;
        const auto leftDelay2In = 0.5 * uL + a1;

        // Right half, fed by the end of the left half (read before this sample's writes).
        const auto zR = rightModAllpass.readLinear (modulationDepth * cosR + rightModAllpassCentre);
        const auto vR = tankInput + g * (leftDelay2.readTap (leftDelay2Size)) + 0.7 * zR;
        const auto rightDelay1In = zR - 0.7 * vR;

        rightDamping = fixDenorm (0.5 * rightDamping + 0.5 * rightDelay1.readTap (rightDelay1Size));
        const auto a2 = rightAllpass.readTap (rightAllpassSize);
        const auto uR = g * rightDamping - 0.5 * a2;
        const auto rightDelay2In = 0.5 * uR + a2;

        using L = LeftOutputTaps;
        using R = RightOutputTaps;
        const auto wetL = 0.6 * (rightDelay1.readTap (L::rightDelay1A) + rightDelay1.readTap (L::rightDelay1B) + rightDelay2.readTap (L::rightDelay2) - rightAllpass.readTap (L::rightAllpass) - leftDelay2.readTap (L::leftDelay2) - leftAllpass.readTap (L::leftAllpass) - leftDelay1.readTap (L::leftDelay1));
        const auto wetR = 0.6 * (leftDelay1.readTap (R::leftDelay1A) + leftDelay1.readTap (R::leftDelay1B) + leftDelay2.readTap (R::leftDelay2) - rightDelay1.readTap (R::rightDelay1) - rightAllpass.readTap (R::rightAllpass) - rightDelay2.readTap (R::rightDelay2) - leftAllpass.readTap (R::leftAllpass));

        outL[i] = dryWet (l, wetL, wet);
        outR[i] = dryWet (r, wetR, wet);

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

double VerbState::tailSeconds (const TailSettings& s) noexcept
{
    // The lengths are in samples at every rate. The input path: the predelay and the four
    // diffusers, each an allpass loop keeping its coefficient per length. The tank: each half
    // scales by the decay twice (on entry and after its damper), and its two allpass loops keep
    // 0.7 per modulated length and 0.5 per allpass length; the slowest of these sets the ring.
    // The seven taps of 0.6 can add up to about 4.
    constexpr double level = 4.0;
    const auto loopRate = [] (double gain, double samples) { return -std::log (gain) / samples; };
    const auto ring = [&] (double rate) { return rate > 0.0 ? std::log (level / tailFloor) / rate : endlessTail; };

    auto samples = s.sampleRate * 0.001 * 10.0;
    for (const auto [gain, size] : { std::pair { 0.75, diffuser1Size }, std::pair { 0.75, diffuser2Size },
                                     std::pair { 0.625, diffuser3Size }, std::pair { 0.625, diffuser4Size } })
        samples += ring (loopRate (gain, size));

    const auto decay = decayFor (clampControl (s.x, 0.0, 1.0));
    const auto half = (double) std::max (leftModAllpassSize + leftDelay1Size + leftAllpassSize + leftDelay2Size,
                                         rightModAllpassSize + rightDelay1Size + rightAllpassSize + rightDelay2Size);
    const auto slowest = std::min ({ loopRate (decay * decay, half), loopRate (0.7, rightModAllpassSize),
                                     loopRate (0.5, rightAllpassSize), loopRate (0.7, leftModAllpassSize),
                                     loopRate (0.5, leftAllpassSize) });
    samples += ring (slowest) + half;
    return samplesToSeconds (samples, s.sampleRate);
}

} // namespace Braidmix::dsp
