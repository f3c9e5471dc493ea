/*
 * A stereo comb filter whose loop runs each delayed sample through tanh and a one-pole lowpass,
 * then adds it back to the dry input before writing it into the delay line. X sets the comb length
 * and the lowpass coefficient. Y sets the drive into tanh. The output is an even mix of dry and
 * wet.
 */
#include "DampMetal.h"

#include "dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

DampMetalState::DampMetalState()
{
    lineLeft.reset (lineLength);
    lineRight.reset (lineLength);
    reset (44100.0, 64);
}

void DampMetalState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    lineLeft.reset (lineLength);
    lineRight.reset (lineLength);
    smoothedX = 0.0;
    dampingLeft = 0.0;
    dampingRight = 0.0;
    delayTime = 0.0;
}

int DampMetalState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto k30 = slideCoefficient (sr, 30.0);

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

        slide (smoothedX, x, k30);
        // For X from 0 to 1 the lowpass coefficient runs from 0.3 to 0.55; a larger value follows
        // the loop signal faster, so it damps less.
        const auto damping = 0.25 * smoothedX + 0.3;
        const auto drive = 0.4 * inY[i] + 0.6; // unsmoothed on purpose

        // The length follows the raw X through its own glide; the square spreads the short combs.
        const auto delayMs = 39.0 * fixNan (std::pow (x, 2.0)) + 1.0;
        // For example, X = 0.5 gives 10.75 ms, which is 474.075 samples at 44.1 kHz; the glide
        // reaches that length gradually.
        slide (delayTime, sr * 0.001 * delayMs, k30);

        const auto wetLeft = lineLeft.readCubic (delayTime);
        // This is the average of the dry and wet signals.
        outL[i] = left + 0.5 * (wetLeft - left);
        dampingLeft = fixDenorm (dampingLeft + damping * (std::tanh (drive * wetLeft) - dampingLeft));

        const auto wetRight = lineRight.readCubic (delayTime);
        outR[i] = right + 0.5 * (wetRight - right);
        dampingRight = fixDenorm (dampingRight + damping * (std::tanh (drive * wetRight) - dampingRight));

        lineLeft.write (dampingLeft + left);
        lineRight.write (dampingRight + right);
        lineRight.step();
        lineLeft.step();
    }

    return error;
}

} // namespace Braidmix::dsp
