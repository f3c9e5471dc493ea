// Every module with a fast path (chunked passes, vector lanes, runs of reads, skipped work at rest)
// keeps its plain in-order loop as performReference(). Here both run side by side over random
// control sequences and random block sizes, and every output sample must have the same bits.

#include "effects/modules/BotDelay.h"
#include "effects/modules/DampMetal.h"
#include "effects/modules/GainPan.h"
#include "effects/modules/NotchEQ.h"
#include "effects/modules/PeakEQ.h"
#include "effects/modules/Resynth.h"
#include "effects/modules/Vowel.h"

#include "support/NoiseSource.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Braidmix::dsp;

namespace
{

/** A control lane in segments: held values (where glides come to rest and runs form), ramps,
    jumps every sample, and the edges 0 and 1. */
void fillControl (std::vector<double>& v, braidmix_test::NoiseSource& rng)
{
    // Each pass of this loop writes one segment and advances i by its length, so the segments tile
    // the whole lane with no gaps.
    size_t i = 0;
    while (i < v.size())
    {
        // A segment is 1 to 3000 samples, cut to what is left: with 100 samples remaining and a
        // draw of 2500, the segment is 100 long.
        const auto length = std::min (v.size() - i, static_cast<size_t> (1 + rng.nextInteger() % 3000));
        // One segment in four starts exactly at an edge, 0 or 1 from nextInteger() % 2; the others
        // start at a value from rng.next().
        const auto from = rng.nextInteger() % 4 == 0 ? static_cast<double> (rng.nextInteger() % 2) : rng.next();
        const auto to = rng.next();
        // Kind 0 ramps from `from` towards `to`, reaching from + (to − from)(length − 1)/length on
        // its last sample; kind 1 draws a new value every sample; kinds 2 and 3 both hold `from`,
        // so half of all segments are holds.
        const auto kind = rng.nextInteger() % 4;
        for (size_t k = 0; k < length; ++k, ++i)
        {
            const auto along = static_cast<double> (k) / static_cast<double> (length);
            v[i] = kind == 0 ? from + (to - from) * along : kind == 1 ? rng.next()
                                                                      : from;
        }
    }
}

/** Noise with stretches of silence, where tails decay towards the denormal range. */
void fillAudio (std::vector<double>& v, braidmix_test::NoiseSource& rng)
{
    auto silent = false;
    for (auto& s : v)
    {
        // The flag flips with odds of 1 in 2000 per sample, so stretches of noise and of silence
        // last about 2000 samples on average.
        if (rng.nextInteger() % 2000 == 0)
            silent = ! silent;
        s = silent ? 0.0 : rng.next (1.0);
    }
}

// Both instances get the same reset, tempo, inputs and block cuts, so any difference in their
// output bits comes from the two code paths themselves.
template <typename State>
void expectFastPathMatchesReference (std::uint64_t seed)
{
    // One generator feeds the audio, the controls and the block sizes at every rate in turn, so a
    // seed fixes the whole run.
    braidmix_test::NoiseSource rng (static_cast<std::uint32_t> (seed));
    constexpr int total = 24000;

    for (const double rate : { 44100.0, 48000.0, 96000.0, 8000.0 })
    {
        SCOPED_TRACE ("at " + std::to_string (rate) + " Hz");
        std::vector<double> l (total), r (total), x (total), y (total);
        fillAudio (l, rng);
        fillAudio (r, rng);
        fillControl (x, rng);
        fillControl (y, rng);

        auto fast = std::make_unique<State>();
        auto reference = std::make_unique<State>();
        fast->reset (rate, 512);
        reference->reset (rate, 512);

        std::vector<double> fastL (total), fastR (total), refL (total), refR (total);
        int start = 0;
        while (start < total)
        {
            // Mostly short blocks, sometimes empty or long ones: chunk edges land everywhere.
            const auto pick = rng.nextInteger() % 8;
            // Pick 0 (one block in eight) gives an empty block, pick 1 gives 0 to 2047 samples,
            // and the rest give 1 to 200; an empty block leaves start where it was and the loop
            // draws again.
            const auto wanted = pick == 0 ? 0 : pick == 1 ? static_cast<int> (rng.nextInteger() % 2048)
                                                          : 1 + static_cast<int> (rng.nextInteger() % 200);
            const auto n = std::min (wanted, total - start);
            // The tempo is set again before every block, with the same value on both sides.
            if constexpr (State::followsTempo)
            {
                const auto bpm = 20.0 + static_cast<double> (rng.nextInteger() % 400);
                fast->setTempo (bpm);
                reference->setTempo (bpm);
            }
            // The pointers are offset by start, so each block fills its own slice of the
            // full-length buffers, which are compared only once all blocks are done.
            double* const ins[4] = { l.data() + start, r.data() + start, x.data() + start, y.data() + start };
            double* const fastOuts[2] = { fastL.data() + start, fastR.data() + start };
            double* const refOuts[2] = { refL.data() + start, refR.data() + start };
            ASSERT_EQ (fast->perform (ins, fastOuts, n), 0);
            ASSERT_EQ (reference->performReference (ins, refOuts, n), 0);
            start += n;
        }

        for (int i = 0; i < total; ++i)
        {
            // Comparing bit patterns tells 0.0 from −0.0, which == would treat as equal.
            ASSERT_EQ (std::bit_cast<std::uint64_t> (fastL[i]), std::bit_cast<std::uint64_t> (refL[i]))
                << "left, sample " << i << ": " << fastL[i] << " against " << refL[i];
            ASSERT_EQ (std::bit_cast<std::uint64_t> (fastR[i]), std::bit_cast<std::uint64_t> (refR[i]))
                << "right, sample " << i << ": " << fastR[i] << " against " << refR[i];
        }
    }
}

// Pairs a display name with one instantiation of the template above.
struct TwoPathEffect
{
    const char* name;
    void (*expectSame) (std::uint64_t seed);
};

// Lets gtest print the effect's name for this parameter in its messages.
void PrintTo (const TwoPathEffect& effect, std::ostream* os)
{
    *os << effect.name;
}

class ReferencePath : public ::testing::TestWithParam<TwoPathEffect>
{
};

TEST_P (ReferencePath, FastPathGivesTheReferenceBitForBit)
{
    for (const std::uint64_t seed : { 1u, 2u, 3u })
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        GetParam().expectSame (seed);
    }
}

// The name generator turns each entry's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P (TwoPathEffects,
                          ReferencePath,
                          ::testing::Values (TwoPathEffect { "BOT_DELAY", expectFastPathMatchesReference<BotDelayState> },
                                             TwoPathEffect { "METALIZER", expectFastPathMatchesReference<DampMetalState> },
                                             TwoPathEffect { "SPECTRE", expectFastPathMatchesReference<ResynthState> },
                                             TwoPathEffect { "VOWEL", expectFastPathMatchesReference<VowelState> },
                                             TwoPathEffect { "PAN_AMP", expectFastPathMatchesReference<GainPanState> },
                                             TwoPathEffect { "PEAK_EQ", expectFastPathMatchesReference<PeakEQState> },
                                             TwoPathEffect { "NOTCH_EQ", expectFastPathMatchesReference<NotchEQState> }),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
