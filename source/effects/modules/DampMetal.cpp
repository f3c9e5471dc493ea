#include "DampMetal.h"

#include "effects/dsp/DryWet.h"
#include "effects/dsp/Glide.h"
#include "effects/dsp/BitEquality.h"
#include "effects/dsp/Chunks.h"
#include "effects/dsp/DspMath.h"

#include <cmath>
#include <cstdint>

namespace Braidmix::dsp
{

namespace
{
    /** The comb's length in milliseconds for an X, 1 to 40 ms; the square spreads the short combs. */
    double delayMsFor (double x) noexcept { return 39.0 * fixNan (std::pow (x, 2.0)) + 1.0; }

    /** The drive into the feedback saturator for a Y, 0.6 to 1.0: the loop gain's ceiling. */
    double driveFor (double y) noexcept { return 0.4 * y + 0.6; }
} // namespace

DampMetalState::DampMetalState()
{
    reset (44100.0, 64);
}

void DampMetalState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    lineLeft.clear();
    lineRight.clear();
    smoothedX = 0.0;
    dampingLeft = 0.0;
    dampingRight = 0.0;
    delayTime = 0.0;
    smoothedXRest = notYetComputed;
    delayTimeRest = notYetComputed;
}

int DampMetalState::performReference (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto k30 = slideCoefficient (sampleRate, 30.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto l = inL[i];
        const auto r = inR[i];
        const auto x = inX[i];

        slide (smoothedX, x, k30);
        const auto damping = 0.25 * smoothedX + 0.3;
        const auto drive = driveFor (inY[i]); // unsmoothed on purpose

        // The length follows the raw X through its own glide; the square spreads the short combs.
        const auto delayMs = delayMsFor (x);
        slide (delayTime, sampleRate * 0.001 * delayMs, k30);

        const auto wetLeft = lineLeft.readCubic (delayTime);
        outL[i] = dryWet (l, wetLeft, 0.5);
        dampingLeft = fixDenorm (dampingLeft + damping * (std::tanh (drive * wetLeft) - dampingLeft));

        const auto wetRight = lineRight.readCubic (delayTime);
        outR[i] = dryWet (r, wetRight, 0.5);
        dampingRight = fixDenorm (dampingRight + damping * (std::tanh (drive * wetRight) - dampingRight));

        lineLeft.write (dampingLeft + l);
        lineRight.write (dampingRight + r);
        lineRight.step();
        lineLeft.step();
    }

    return error;
}

int DampMetalState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto k30 = slideCoefficient (sampleRate, 30.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    // The fast path of performReference (see Chunks.h for why it is exact): per chunk, the
    // glides (which never depend on the audio), then the combs' reads, then the saturators and
    // the writes. Combs too short to be read ahead of their writes (low rates, X near 0) run the
    // chunk's audio in order.
    //
    // The glides and the lowpasses run in locals: kept in the state, every store into the
    // lines could alias them and force a reload on each sample.
    auto sx = smoothedX;
    auto time = delayTime;
    auto lowLeft = dampingLeft;
    auto lowRight = dampingRight;

    constexpr int chunk = 32;
    const auto linesReady = lineLeft.hasMemory() && lineRight.hasMemory();

    for (const auto [start, count] : Chunks<chunk> (n))
    {
        double damping[chunk], drive[chunk], delay[chunk];
        auto clear = linesReady;

        for (int j = 0; j < count; ++j)
        {
            const auto x = inX[start + j];
            slideUntilResting (sx, x, k30, smoothedXRest);
            damping[j] = 0.25 * sx + 0.3;
            drive[j] = driveFor (inY[start + j]); // unsmoothed on purpose

            // The length follows the raw X through its own glide; the square spreads the short combs.
            const auto delayMs = delayMsFor (x);
            slideUntilResting (time, sampleRate * 0.001 * delayMs, k30, delayTimeRest);
            delay[j] = time;
            // A NaN delay fails the test too and takes the in-order path.
            clear = clear && DspDelay::ReadAhead::mayRunAhead (time, chunk);
        }

        const double* l = inL + start;
        const double* r = inR + start;
        double* oL = outL + start;
        double* oR = outR + start;

        if (clear)
        {
            double argLeft[chunk], argRight[chunk], tanhLeft[chunk], tanhRight[chunk];
            // While the comb's length holds still (and the two lines step together) the reads
            // walk through the ring one slot per sample at a fixed fraction: the cubic then runs
            // on both channels at once, lane by lane, with no locating per sample.
            DspDelay::CubicRun runLeft, runRight;
            auto fixedRun = true;
            for (int j = 1; j < count && fixedRun; ++j)
                fixedRun = sameBits (delay[j], delay[0]);
            fixedRun = fixedRun && DspDelay::cubicRunPair (lineLeft, lineRight, delay[0], count, runLeft, runRight);

            if (fixedRun)
            {
                for (int j = 0; j < count; ++j)
                {
                    double wetLeft, wetRight;
                    DspDelay::cubicPairAt (runLeft, runRight, j, wetLeft, wetRight);
                    oL[j] = dryWet (l[j], wetLeft, 0.5);
                    argLeft[j] = drive[j] * wetLeft;
                    oR[j] = dryWet (r[j], wetRight, 0.5);
                    argRight[j] = drive[j] * wetRight;
                }
            }
            else
            {
                auto aheadLeft = lineLeft.readAhead();
                auto aheadRight = lineRight.readAhead();
                for (int j = 0; j < count; ++j)
                {
                    // Both lines share the delay and step together: one position serves the two reads.
                    double wetLeft, wetRight;
                    DspDelay::ReadAhead::readCubicPair (aheadLeft, aheadRight, delay[j], wetLeft, wetRight);
                    oL[j] = dryWet (l[j], wetLeft, 0.5);
                    argLeft[j] = drive[j] * wetLeft;
                    oR[j] = dryWet (r[j], wetRight, 0.5);
                    argRight[j] = drive[j] * wetRight;

                    aheadLeft.step();
                    aheadRight.step();
                }
            }

            for (int j = 0; j < count; ++j)
            {
                tanhLeft[j] = std::tanh (argLeft[j]);
                tanhRight[j] = std::tanh (argRight[j]);
            }

            // The writes, each followed by its step as always.
            for (int j = 0; j < count; ++j)
            {
                lowLeft = fixDenorm (lowLeft + damping[j] * (tanhLeft[j] - lowLeft));
                lowRight = fixDenorm (lowRight + damping[j] * (tanhRight[j] - lowRight));
                lineLeft.write (lowLeft + l[j]);
                lineRight.write (lowRight + r[j]);
                lineRight.step();
                lineLeft.step();
            }
        }
        else
        {
            for (int j = 0; j < count; ++j)
            {
                const auto wetLeft = lineLeft.readCubic (delay[j]);
                oL[j] = dryWet (l[j], wetLeft, 0.5);
                lowLeft = fixDenorm (lowLeft + damping[j] * (std::tanh (drive[j] * wetLeft) - lowLeft));

                const auto wetRight = lineRight.readCubic (delay[j]);
                oR[j] = dryWet (r[j], wetRight, 0.5);
                lowRight = fixDenorm (lowRight + damping[j] * (std::tanh (drive[j] * wetRight) - lowRight));

                lineLeft.write (lowLeft + l[j]);
                lineRight.write (lowRight + r[j]);
                lineRight.step();
                lineLeft.step();
            }
        }
    }

    smoothedX = sx;
    delayTime = time;
    dampingLeft = lowLeft;
    dampingRight = lowRight;

    return error;
}

double DampMetalState::tailSeconds (const TailSettings& s) noexcept
{
    // The comb's feedback is the drive into tanh; its damper passes DC at unity and, with the
    // cubic read, never more than unity elsewhere. Y = 1 drives at 1: it rings for ever.
    const auto x = clampControl (s.x, 0.0, 1.0);
    const auto combSeconds = 0.001 * delayMsFor (x);
    const auto pass = combSeconds + samplesToSeconds (8.0, s.sampleRate);
    return feedbackTail (driveFor (clampControl (s.y, 0.0, 1.0)), pass, 2.0);
}

std::string metalizerTimeReadout (double x)
{
    return readout::milliseconds (delayMsFor (x));
}

std::string metalizerDriveReadout (double y)
{
    return readout::percent (driveFor (y));
}

} // namespace Braidmix::dsp
