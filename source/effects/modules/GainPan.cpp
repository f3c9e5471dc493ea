#include "GainPan.h"

#include "effects/dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** Y's gain: 1.5 Y^1.5. */
    double gainOf (double amp) noexcept { return fixNan (std::pow (amp, 1.5)) * 1.5; }

    /** Only the side away from the pan is turned down; the centre leaves both at full gain. */
    inline void pannedInto (double left, double right, double gain, double pan, double& outL, double& outR) noexcept
    {
        left *= gain;
        if (pan > 0.5)
            left *= 2.0 * (1.0 - pan);

        right *= gain;
        if (pan <= 0.5)
            right *= 2.0 * pan;

        outL = left;
        outR = right;
    }
} // namespace

GainPanState::GainPanState()
{
    reset (44100.0, 64);
}

void GainPanState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    pan = 0.0;
    amp = 0.0;
    gainCurve.forget();
    panResting = notYetComputed;
    ampResting = notYetComputed;
}

int GainPanState::performReference (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto c60 = slideCoefficient (sampleRate, 60.0);
    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        slide (pan, inX[i], c60);
        slide (amp, inY[i], c60);
        pannedInto (inL[i], inR[i], gainOf (amp), pan, outL[i], outR[i]);
    }

    return error;
}

int GainPanState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto c60 = slideCoefficient (sampleRate, 60.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    // Local copies: the output stores could otherwise alias the state and force it through memory
    // on every sample.
    auto smoothedPan = pan;
    auto smoothedAmp = amp;
    auto restingPan = panResting;
    auto restingAmp = ampResting;
    auto curve = gainCurve;

    // Once both glides rest and the whole block holds X and Y at their resting targets, every
    // sample's slides would be skipped and the gains stay fixed: the block is then a plain scaling
    // of the input, which the compiler can run several samples at a time.
    // A glide that moves has a NaN resting target, which no X or Y equals. The scan has no early
    // exit so that it too runs several samples at a time.
    auto blockAtRest = true;
    for (int i = 0; i < n; ++i)
        blockAtRest &= (inX[i] == restingPan) & (inY[i] == restingAmp);

    if (blockAtRest)
    {
        const auto gain = curve (smoothedAmp, gainOf);
        const auto restPan = smoothedPan;
        for (int i = 0; i < n; ++i)
            pannedInto (inL[i], inR[i], gain, restPan, outL[i], outR[i]);
        n = 0; // nothing left for the sample-by-sample loop below
    }

    for (int i = 0; i < n; ++i)
    {
        slideUntilResting (smoothedPan, inX[i], c60, restingPan);
        slideUntilResting (smoothedAmp, inY[i], c60, restingAmp);
        pannedInto (inL[i], inR[i], curve (smoothedAmp, gainOf), smoothedPan, outL[i], outR[i]);
    }

    pan = smoothedPan;
    amp = smoothedAmp;
    panResting = restingPan;
    ampResting = restingAmp;
    gainCurve = curve;

    return error;
}

std::string panAmpGainReadout (double y)
{
    return readout::gainInDecibels (gainOf (y));
}

} // namespace Braidmix::dsp
