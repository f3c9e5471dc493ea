#include "BotDelay.h"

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
    /** The feedback gain for a Y: 0.3 to 0.8. */
    double feedbackFor (double y) noexcept
    {
        return 0.5 * fixNan (std::pow (y, 1.2)) + 0.3;
    }

    /** The pitch shifter's window in milliseconds for a Y: 200 at 0 down to 60 at 1. */
    double windowMsFor (double y) noexcept
    {
        return 140.0 * fixNan (std::pow (1.0 - y, 1.5)) + 60.0;
    }
} // namespace

BotDelayState::BotDelayState()
{
    reset (44100.0, 64);
}

void BotDelayState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    mainLineLeft.clear();
    pitchLineRight.clear();
    pitchLineLeft.clear();
    mainLineRight.clear();
    phaseLeft = 0.0;
    phaseRight = 0.0;
    windowLeft = 0.0;
    tempo = 120.0;
    delayTime = 0.0;
    delayTimeRest = notYetComputed;
    inverseSampleRate = 1.0 / sampleRate;
    windowRight = 0.0;

    fades = {};
    fromY.forget();
}

BotDelayState::FromY BotDelayState::settingsFor (double y) const noexcept
{
    FromY s;
    s.feedback = feedbackFor (y);
    s.semitones = clampControl (24.0 * y, -48.0, 48.0);
    const auto windowMs = windowMsFor (y);

    // Both channels take the same step and window target, so their phases and windows stay
    // equal; each keeps its own pair all the same, one per pitch line.
    s.increment = pitchShiftIncrement (s.semitones, -3.795 / windowMs, 1.0 / sampleRate);
    s.windowTarget = sampleRate * 0.001 * windowMs;
    return s;
}

int BotDelayState::performReference (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    divisions.update (tempo);
    const auto k20 = slideCoefficient (sampleRate, 20.0);
    const auto k30 = slideCoefficient (sampleRate, 30.0);
    inverseSampleRate = 1.0 / sampleRate;

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto l = inL[i];
        const auto r = inR[i];

        slide (delayTime, sampleRate * 0.001 * divisions.ms[TempoDivisions::indexFor (inX[i])], k20);
        const auto settings = settingsFor (inY[i]);
        const auto readsLeft = pitchShiftStep (phaseLeft, windowLeft, settings.increment, settings.semitones,
                                               settings.windowTarget, k30, fades);
        const auto readsRight = pitchShiftStep (phaseRight, windowRight, settings.increment, settings.semitones,
                                                settings.windowTarget, k30, fades);

        const auto wetLeft = mainLineLeft.readCubic (delayTime);
        const auto wetRight = mainLineRight.readCubic (delayTime);
        outL[i] = dryWet (l, wetLeft, 0.5);
        outR[i] = dryWet (r, wetRight, 0.5);

        const auto pitchedLeft = std::tanh (pitchShiftRead (pitchLineLeft, readsLeft));
        const auto pitchedRight = std::tanh (pitchShiftRead (pitchLineRight, readsRight));

        mainLineLeft.write (pitchedLeft + l);
        mainLineRight.write (pitchedRight + r);
        pitchLineLeft.write (settings.feedback * wetLeft);
        pitchLineRight.write (settings.feedback * wetRight);
        mainLineLeft.step();
        pitchLineRight.step();
        pitchLineLeft.step();
        mainLineRight.step();
    }

    return error;
}

int BotDelayState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    divisions.update (tempo);
    const auto k20 = slideCoefficient (sampleRate, 20.0);
    const auto k30 = slideCoefficient (sampleRate, 30.0);
    inverseSampleRate = 1.0 / sampleRate;

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    // The fast path of performReference (see Chunks.h for why it is exact): per chunk, first
    // everything that follows only the controls (the delay's glide, what Y sets, the shifters'
    // phases, windows and fades), then the audio. While the main lines may be read ahead of
    // their writes, the echoes' tanh calls get a pass of their own between the reads and the main
    // lines' writes; shorter delays run the chunk's audio in order.
    constexpr int chunk = 32;
    const auto mainReady = mainLineLeft.hasMemory() && mainLineRight.hasMemory();

    for (const auto [start, count] : Chunks<chunk> (n))
    {
        double delay[chunk], feedback[chunk];
        PitchShiftReads readsLeft[chunk], readsRight[chunk];
        auto clear = mainReady;

        for (int j = 0; j < count; ++j)
        {
            slideUntilResting (delayTime, sampleRate * 0.001 * divisions.millisecondsFor (inX[start + j]), k20, delayTimeRest);
            delay[j] = delayTime;
            // A NaN delay fails the test too and takes the in-order path.
            clear = clear && DspDelay::ReadAhead::mayRunAhead (delayTime, chunk);

            const auto y = inY[start + j];
            const auto& settings = fromY.get ({ y, sampleRate }, [&] { return settingsFor (y); });
            feedback[j] = settings.feedback;

            // The channels' phases and windows move in step: when they hold the same bits the
            // right step would repeat the left one exactly (its fades come from the cache).
            const auto rightInStep = sameBits (phaseRight, phaseLeft) && sameBits (windowRight, windowLeft);
            readsLeft[j] = pitchShiftStep (phaseLeft, windowLeft, settings.increment, settings.semitones,
                                           settings.windowTarget, k30, fades);
            if (rightInStep)
            {
                phaseRight = phaseLeft;
                windowRight = windowLeft;
                readsRight[j] = readsLeft[j];
            }
            else
            {
                readsRight[j] = pitchShiftStep (phaseRight, windowRight, settings.increment, settings.semitones,
                                                settings.windowTarget, k30, fades);
            }
        }

        const double* l = inL + start;
        const double* r = inR + start;
        double* oL = outL + start;
        double* oR = outR + start;

        if (clear)
        {
            double argLeft[chunk], argRight[chunk], pitchedLeft[chunk], pitchedRight[chunk];
            auto aheadLeft = mainLineLeft.readAhead();
            auto aheadRight = mainLineRight.readAhead();

            // While the delay holds still (and the main lines step together) their reads walk
            // through the ring one slot per sample at a fixed fraction: no locating per sample.
            DspDelay::CubicRun runLeft, runRight;
            auto fixedRun = true;
            for (int j = 1; j < count && fixedRun; ++j)
                fixedRun = sameBits (delay[j], delay[0]);
            fixedRun = fixedRun && DspDelay::cubicRunPair (mainLineLeft, mainLineRight, delay[0], count, runLeft, runRight);

            for (int j = 0; j < count; ++j)
            {
                // Both main lines share the delay and step together: one position serves both.
                double wetLeft, wetRight;
                if (fixedRun)
                    DspDelay::cubicPairAt (runLeft, runRight, j, wetLeft, wetRight);
                else
                    DspDelay::ReadAhead::readCubicPair (aheadLeft, aheadRight, delay[j], wetLeft, wetRight);
                oL[j] = dryWet (l[j], wetLeft, 0.5);
                oR[j] = dryWet (r[j], wetRight, 0.5);

                pitchShiftReadPair (pitchLineLeft, readsLeft[j], pitchLineRight, readsRight[j], argLeft[j], argRight[j]);

                pitchLineLeft.write (feedback[j] * wetLeft);
                pitchLineRight.write (feedback[j] * wetRight);
                aheadLeft.step();
                pitchLineRight.step();
                pitchLineLeft.step();
                aheadRight.step();
            }

            for (int j = 0; j < count; ++j)
            {
                pitchedLeft[j] = std::tanh (argLeft[j]);
                pitchedRight[j] = std::tanh (argRight[j]);
            }

            // The main lines' writes, each followed by its step as always.
            for (int j = 0; j < count; ++j)
            {
                mainLineLeft.write (pitchedLeft[j] + l[j]);
                mainLineRight.write (pitchedRight[j] + r[j]);
                mainLineLeft.step();
                mainLineRight.step();
            }
        }
        else
        {
            for (int j = 0; j < count; ++j)
            {
                const auto wetLeft = mainLineLeft.readCubic (delay[j]);
                const auto wetRight = mainLineRight.readCubic (delay[j]);

                oL[j] = dryWet (l[j], wetLeft, 0.5);
                oR[j] = dryWet (r[j], wetRight, 0.5);

                const auto pitchedLeft = std::tanh (pitchShiftRead (pitchLineLeft, readsLeft[j]));
                const auto pitchedRight = std::tanh (pitchShiftRead (pitchLineRight, readsRight[j]));

                mainLineLeft.write (pitchedLeft + l[j]);
                mainLineRight.write (pitchedRight + r[j]);
                pitchLineLeft.write (feedback[j] * wetLeft);
                pitchLineRight.write (feedback[j] * wetRight);
                mainLineLeft.step();
                pitchLineRight.step();
                pitchLineLeft.step();
                mainLineRight.step();
            }
        }
    }

    return error;
}

double BotDelayState::tailSeconds (const TailSettings& s) noexcept
{
    // A pass: the main line's delay, then the shifter, which reads up to one window back through
    // two taps whose fades add up to at most √2, then tanh; the cubic read may add its peak gain.
    const auto y = clampControl (s.y, 0.0, 1.0);
    const auto feedback = feedbackFor (y);
    const auto windowSeconds = 0.001 * windowMsFor (y);
    const auto delay = std::fmin (TempoDivisions::beatsFor (s.x) * 60.0 / s.bpm,
                                  samplesToSeconds (mainLineLength, s.sampleRate));
    return feedbackTail (feedback * std::sqrt (2.0) * cubicReadPeakGain, delay + windowSeconds, 2.0);
}

std::string botDelayFeedbackReadout (double y)
{
    return readout::percent (feedbackFor (y));
}

} // namespace Braidmix::dsp
