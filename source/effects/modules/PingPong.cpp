#include "PingPong.h"

#include "effects/dsp/DryWet.h"
#include "effects/dsp/DspMath.h"

namespace Braidmix::dsp
{

namespace
{
    /** The feedback gain for a (smoothed) Y: 0.3 to 0.98. */
    double feedbackFor (double y) noexcept { return 0.68 * y + 0.3; }
} // namespace

PingPongState::PingPongState()
{
    reset (44100.0, 64);
}

void PingPongState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    lineA.clear();
    lineB.clear();
    tempo = 120.0;
    filterBToA1 = 0.0;
    filterBToA2 = 0.0;
    filterAToB1 = 0.0;
    smoothedY = 0.0;
    filterAToB2 = 0.0;
    delayTime = 0.0;
}

int PingPongState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    divisions.update (tempo);
    const auto k60 = slideCoefficient (sampleRate, 60.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto left = inL[i];
        const auto right = inR[i];
        const auto x = inX[i];

        slide (smoothedY, inY[i], k60);
        const auto mix = 0.5 * smoothedY + 0.1;

        const auto mono = left + 0.5 * (right - left);

        slide (delayTime, sampleRate * 0.001 * divisions.millisecondsFor (x), k60);

        const auto a = lineA.readLinear (delayTime);
        const auto b = lineB.readLinear (delayTime);

        outL[i] = dryWet (left, a, mix);
        outR[i] = dryWet (right, b, mix);

        const auto feedback = feedbackFor (smoothedY);

        // The fold keeps a loud feedback loop bounded without a hard clip; the fresh input added
        // to line A is left unfolded.
        filterBToA1 = fixDenorm (filterBToA1 + 0.999 * (feedback * b - filterBToA1));
        filterBToA2 = fixDenorm (filterBToA1 + 0.75 * (filterBToA2 - filterBToA1));
        lineA.write (foldRange (filterBToA2, -1.0, 1.0) + mono);

        filterAToB1 = fixDenorm (filterAToB1 + 0.999 * (feedback * a - filterAToB1));
        filterAToB2 = fixDenorm (filterAToB1 + 0.75 * (filterAToB2 - filterAToB1));
        lineB.write (foldRange (filterAToB2, -1.0, 1.0));

        lineB.step();
        lineA.step();
    }

    return error;
}

double PingPongState::tailSeconds (const TailSettings& s) noexcept
{
    // Each pass through a line takes the delay (at least the one-sample floor, plus the few
    // samples the 0.75 one-pole lags) and keeps at most the feedback: the one-poles pass DC at
    // unity and the fold never grows a sample. A line holds at most 1 (folded) plus the input.
    const auto delay = std::fmin (TempoDivisions::beatsFor (s.x) * 60.0 / s.bpm,
                                  samplesToSeconds (lineLength, s.sampleRate));
    const auto pass = delay + samplesToSeconds (8.0, s.sampleRate);
    return feedbackTail (feedbackFor (clampControl (s.y, 0.0, 1.0)), pass, 2.0);
}

std::string pingPongFeedbackReadout (double y)
{
    return readout::percent (feedbackFor (y));
}

} // namespace Braidmix::dsp
