#include "BotDelay.h"

#include "dsp/DspMath.h"
#include "dsp/PitchShiftTaps.h"

#include <cmath>

namespace Braidmix::dsp
{

BotDelayState::BotDelayState()
{
    mainLineLeft.reset (mainLineLength);
    pitchLineRight.reset (pitchLineLength);
    pitchLineLeft.reset (pitchLineLength);
    mainLineRight.reset (mainLineLength);
    reset (44100.0, 64);
}

void BotDelayState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    mainLineLeft.reset (mainLineLength);
    pitchLineRight.reset (pitchLineLength);
    pitchLineLeft.reset (pitchLineLength);
    mainLineRight.reset (mainLineLength);
    phaseLeft = 0.0;
    phaseRight = 0.0;
    windowLeft = 0.0;
    tempo = 120.0;
    delayTime = 0.0;
    inverseSampleRate = 1.0 / sr;
    windowRight = 0.0;
}

int BotDelayState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    divisions.update (tempo);
    const auto k20 = slideCoefficient (sr, 20.0);
    const auto k30 = slideCoefficient (sr, 30.0);
    inverseSampleRate = 1.0 / sr;

    const double* inL = inputs[0];
    const double* inR = inputs[1];
    const double* inX = inputs[2];
    const double* inY = inputs[3];
    double* outL = outputs[0];
    double* outR = outputs[1];

    for (int i = 0; i < n; ++i)
    {
        const auto left = inL[i];
        const auto right = inR[i];
        const auto x = inX[i];
        const auto y = inY[i];

        slide (delayTime, sr * 0.001 * divisions.millisecondsFor (x), k20);

        const auto wetLeft = mainLineLeft.readCubic (delayTime);
        const auto wetRight = mainLineRight.readCubic (delayTime);

        outL[i] = left + 0.5 * (wetLeft - left);
        outR[i] = right + 0.5 * (wetRight - right);

        const auto feedback = 0.5 * fixNan (std::pow (y, 1.2)) + 0.3;
        const auto semitones = clampControl (24.0 * y, -48.0, 48.0);
        const auto windowMs = 140.0 * fixNan (std::pow (1.0 - y, 1.5)) + 60.0;

        // Both channels take the same step and window target, so their phases and windows stay
        // equal; each keeps its own pair all the same, one per pitch line.
        const auto increment = pitchShiftIncrement (semitones, -3.795 / windowMs, inverseSampleRate);
        const auto windowTarget = sr * 0.001 * windowMs;
        const auto pitchedLeft =
            std::tanh (pitchShiftTaps (pitchLineLeft, phaseLeft, windowLeft, increment, semitones, windowTarget, k30));
        const auto pitchedRight = std::tanh (
            pitchShiftTaps (pitchLineRight, phaseRight, windowRight, increment, semitones, windowTarget, k30));

        mainLineLeft.write (pitchedLeft + left);
        mainLineRight.write (pitchedRight + right);
        pitchLineLeft.write (feedback * wetLeft);
        pitchLineRight.write (feedback * wetRight);
        mainLineLeft.step();
        pitchLineRight.step();
        pitchLineLeft.step();
        mainLineRight.step();
    }

    return error;
}

} // namespace Braidmix::dsp
