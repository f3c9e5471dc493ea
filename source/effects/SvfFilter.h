#pragma once

// What LPF, HPF and BPF share: one resonant saturating SVF per channel, with the cutoff and
// resonance gliding over 120 ms. The three differ only in which output they hand on.

#include "dsp/DspMath.h"
#include "dsp/DspState.h"
#include "dsp/SvfStep.h"

#include <cmath>

namespace Braidmix::dsp
{

struct SvfFilterState : DspState
{
    double cutoff = 0.0;    // smoothed, Hz, before clamping
    double resonance = 0.0; // smoothed Y
    SvfStage left, right;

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
    }

    template <Output output> int performFilter (double* const inputs[4], double* const outputs[2], int n) noexcept
    {
        if (! beginBlock (inputs, outputs, n))
            return error;

        const auto c120 = slideCoefficient (sr, 120.0);
        const auto upper = filterUpperFrequency (sr);

        for (int i = 0; i < n; ++i)
        {
            const auto inL = inputs[0][i];
            const auto inR = inputs[1][i];
            const auto X = inputs[2][i];
            const auto Y = inputs[3][i];

            // X² spreads the 100 Hz .. 11 kHz sweep evenly by ear.
            slide (cutoff, fixNan (std::pow (X, 2.0)) * 10900.0 + 100.0, c120);
            slide (resonance, fixNan (std::pow (Y, 1.0)), c120);

            const auto c = svfCoefficients (cutoff, resonance, sr, upper);
            const auto l = left.step (inL, c);
            const auto r = right.step (inR, c);

            if constexpr (output == Output::lowpass)
            {
                outputs[0][i] = l.lp;
                outputs[1][i] = r.lp;
            }
            else if constexpr (output == Output::highpass)
            {
                outputs[0][i] = l.hp;
                outputs[1][i] = r.hp;
            }
            else
            {
                outputs[0][i] = l.bp;
                outputs[1][i] = r.bp;
            }
        }
        return error;
    }
};

} // namespace Braidmix::dsp
