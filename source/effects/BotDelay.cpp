#include "BotDelay.h"

#include "dsp/ControlMemo.h"
#include "dsp/DspMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Braidmix::dsp
{

namespace
{
    /** Bit-for-bit equality: unlike ==, it tells -0 from +0 and matches a NaN with itself, which
        is what deciding whether a cached result still holds needs. */
    inline bool sameBits (double a, double b) noexcept
    {
        return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b);
    }
} // namespace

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
    delayTimeRest = notYetComputed;
    inverseSampleRate = 1.0 / sr;
    windowRight = 0.0;

    fades = {};
    computeFromY (0.0);
}

void BotDelayState::computeFromY (double y) noexcept
{
    yCache.y = y;
    yCache.sr = sr;
    yCache.feedback = 0.5 * fixNan (std::pow (y, 1.2)) + 0.3;
    yCache.semitones = clampControl (24.0 * y, -48.0, 48.0);
    const auto windowMs = 140.0 * fixNan (std::pow (1.0 - y, 1.5)) + 60.0;

    // Both channels take the same step and window target, so their phases and windows stay
    // equal; each keeps its own pair all the same, one per pitch line.
    yCache.increment = pitchShiftIncrement (yCache.semitones, -3.795 / windowMs, 1.0 / sr);
    yCache.windowTarget = sr * 0.001 * windowMs;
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

    // The block runs in chunks of passes: first everything that follows only the controls (the
    // delay's glide, what Y sets, the shifters' phases, windows and fades with their sines), then
    // the audio. A library call inside the audio loop would make the compiler save and restore
    // every register around it, so while the main lines' delay is longer than a chunk plus the
    // cubic's reach, the echoes' tanh calls get a loop of their own between the reads and the
    // main lines' writes: no read of the chunk can land on a slot the chunk writes, so every
    // sample sees exactly the memory it would have seen in order. Shorter delays run in order.
    constexpr int chunk = 32;
    constexpr double clearOfChunk = chunk + 4;
    const auto mainReady = mainLineLeft.memory != nullptr && mainLineRight.memory != nullptr;

    for (int start = 0; start < n; start += chunk)
    {
        const auto count = n - start < chunk ? n - start : chunk;
        double delay[chunk], feedback[chunk];
        PitchShiftReads readsLeft[chunk], readsRight[chunk];
        auto clear = mainReady;

        for (int j = 0; j < count; ++j)
        {
            slideUntilResting (delayTime, sr * 0.001 * divisions.millisecondsFor (inX[start + j]), k20, delayTimeRest);
            delay[j] = delayTime;
            // A NaN delay fails the test too and takes the in-order path.
            clear = clear && delayTime >= clearOfChunk;

            const auto y = inY[start + j];
            if (!sameBits (y, yCache.y) || !sameBits (sr, yCache.sr))
                computeFromY (y);
            feedback[j] = yCache.feedback;

            // The channels' phases and windows move in step: when they hold the same bits the
            // right step would repeat the left one exactly (its fades come from the cache).
            const auto rightInStep = sameBits (phaseRight, phaseLeft) && sameBits (windowRight, windowLeft);
            readsLeft[j] = pitchShiftStep (phaseLeft, windowLeft, yCache.increment, yCache.semitones,
                yCache.windowTarget, k30, fades);
            if (rightInStep)
            {
                phaseRight = phaseLeft;
                windowRight = windowLeft;
                readsRight[j] = readsLeft[j];
            }
            else
            {
                readsRight[j] = pitchShiftStep (phaseRight, windowRight, yCache.increment, yCache.semitones,
                    yCache.windowTarget, k30, fades);
            }
        }

        const double* l = inL + start;
        const double* r = inR + start;
        double* oL = outL + start;
        double* oR = outR + start;

        if (clear)
        {
            double argLeft[chunk], argRight[chunk], pitchedLeft[chunk], pitchedRight[chunk];
            const auto readLeft = mainLineLeft.readIndex;
            const auto readRight = mainLineRight.readIndex;

            // While the delay holds still (and the main lines step together) their reads walk
            // through the ring one slot per sample at a fixed fraction: no locating per sample.
            int slot = 0;
            double t = 0.0, tCubed = 0.0;
            auto fixedRun = DspDelay::sameState (mainLineLeft, mainLineRight);
            for (int j = 1; j < count && fixedRun; ++j)
                fixedRun = sameBits (delay[j], delay[0]);
            fixedRun = fixedRun && mainLineLeft.cubicRun (delay[0], count, slot, t, tCubed);
            const auto tSquared = t * t;

            for (int j = 0; j < count; ++j)
            {
                // Both main lines share the delay and step together: one position serves both.
                double wetLeft, wetRight;
                if (fixedRun)
                    DspDelay::cubicPairAt (mainLineLeft.memory + slot + j, mainLineRight.memory + slot + j, t, tSquared,
                        tCubed, wetLeft, wetRight);
                else
                    DspDelay::readCubicPair (mainLineLeft, mainLineRight, delay[j], wetLeft, wetRight);
                oL[j] = l[j] + 0.5 * (wetLeft - l[j]);
                oR[j] = r[j] + 0.5 * (wetRight - r[j]);

                pitchShiftReadPair (pitchLineLeft, readsLeft[j], pitchLineRight, readsRight[j], argLeft[j], argRight[j]);

                pitchLineLeft.write (feedback[j] * wetLeft);
                pitchLineRight.write (feedback[j] * wetRight);
                mainLineLeft.step();
                pitchLineRight.step();
                pitchLineLeft.step();
                mainLineRight.step();
            }

            for (int j = 0; j < count; ++j)
            {
                pitchedLeft[j] = std::tanh (argLeft[j]);
                pitchedRight[j] = std::tanh (argRight[j]);
            }

            // Back to the chunk's first slot for the main lines' writes, which step as always.
            mainLineLeft.readIndex = readLeft;
            mainLineRight.readIndex = readRight;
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

                oL[j] = l[j] + 0.5 * (wetLeft - l[j]);
                oR[j] = r[j] + 0.5 * (wetRight - r[j]);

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

} // namespace Braidmix::dsp
