#pragma once

// What LPF, HPF and BPF share: one resonant saturating SVF per channel, with the cutoff and
// resonance gliding over 120 ms. The three differ only in which output they hand on.

#include "effects/dsp/DspMath.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/SvfStep.h"

#include <cmath>

namespace Braidmix::dsp
{

struct SvfFilterState : DspState
{
    double cutoff = 0.0; // smoothed, Hz, before clamping
    double resonance = 0.0; // smoothed Y
    SvfStage left, right;

    SvfControls controls; // remembered targets and coefficients, so settled controls cost nothing

protected:
    enum class Output
    {
        lowpass,
        highpass,
        bandpass
    };

    void resetFilter (double newSampleRate, int newVectorSize) noexcept
    {
        resetCommon (newSampleRate, newVectorSize);
        cutoff = 0.0;
        resonance = 0.0;
        left.reset();
        right.reset();
        controls.reset();
    }

    template <Output output>
    int performFilter (double* const inputs[4], double* const outputs[2], int n) noexcept
    {
        if (! beginBlock (inputs, outputs, n))
            return error;

        const auto c120 = slideCoefficient (sampleRate, 120.0);
        const auto upper = filterUpperFrequency (sampleRate);

        // Local copies: the output stores could otherwise alias the state and force it through
        // memory on every sample.
        auto smoothedCutoff = cutoff;
        auto smoothedResonance = resonance;
        auto ctl = controls;
        auto filterL = left;
        auto filterR = right;
        const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

        for (int i = 0; i < n; ++i)
        {
            const auto& c = ctl.update (inX[i], inY[i], smoothedCutoff, smoothedResonance, c120, sampleRate, upper, [] (double y) {
                return fixNan (std::pow (y, 1.0));
            });
            const auto l = filterL.step (inL[i], c);
            const auto r = filterR.step (inR[i], c);

            if constexpr (output == Output::lowpass)
            {
                outL[i] = l.lp;
                outR[i] = r.lp;
            }
            else if constexpr (output == Output::highpass)
            {
                outL[i] = l.hp;
                outR[i] = r.hp;
            }
            else
            {
                outL[i] = l.bp;
                outR[i] = r.bp;
            }
        }

        cutoff = smoothedCutoff;
        resonance = smoothedResonance;
        controls = ctl;
        left = filterL;
        right = filterR;
        return error;
    }
};

} // namespace Braidmix::dsp
