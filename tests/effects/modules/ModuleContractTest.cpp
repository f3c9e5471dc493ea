// What every effect module promises, whatever its effect: the block protocol (an empty block, a
// missing array and the sticky failure it leaves until the next reset), a reset that returns to
// the state of a new module, and output that does not depend on how the host cuts the blocks.

#include "effects/modules/ModuleList.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace Braidmix::dsp;
using namespace braidmix_test;

template <typename State>
class ModuleContract : public ::testing::Test
{
};

/** The effect list as gtest's type list. */
template <typename List>
struct TestTypesOf;
template <typename... States>
struct TestTypesOf<ModuleStateList<States...>>
{
    using type = ::testing::Types<States...>;
};
using EveryModule = TestTypesOf<AllModules>::type;
TYPED_TEST_SUITE (ModuleContract, EveryModule);

TYPED_TEST (ModuleContract, MissingArrayFailsUntilResetAndAFailedModuleWritesNothing)
{
    constexpr int n = 8;
    std::vector<double> in (n, 0.5), outL (n, 7.0), outR (n, 7.0);
    double* const inputs[4] = { in.data(), in.data(), in.data(), in.data() };
    double* const outputs[2] = { outL.data(), outR.data() };

    {
        auto state = std::make_unique<TypeParam>();
        EXPECT_EQ (state->perform (inputs, outputs, 0), 0);
        EXPECT_EQ (state->vectorSize, 0) << "an empty block still stores its count";
        EXPECT_EQ (outL[0], 7.0) << "an empty block writes nothing";
    }

    // Each of the six arrays missing in turn: four inputs, then two outputs.
    for (int missing = 0; missing < 6; ++missing)
    {
        SCOPED_TRACE (missing < 4 ? "input " + std::to_string (missing) : "output " + std::to_string (missing - 4));
        auto state = std::make_unique<TypeParam>();
        double* in4[4] = { in.data(), in.data(), in.data(), in.data() };
        double* out2[2] = { outL.data(), outR.data() };
        if (missing < 4)
            in4[missing] = nullptr;
        else
            out2[missing - 4] = nullptr;

        EXPECT_EQ (state->perform (in4, out2, n), kDspErrorNullBuffer);
        EXPECT_EQ (state->perform (inputs, outputs, n), kDspErrorNullBuffer) << "the failure is sticky";
        EXPECT_EQ (outL[0], 7.0) << "a failed module writes nothing";
        EXPECT_EQ (outR[n - 1], 7.0) << "a failed module writes nothing";

        state->reset (48000.0, n);
        EXPECT_EQ (state->perform (inputs, outputs, n), 0);
        EXPECT_NE (outL[n - 1], 7.0);
        std::fill (outL.begin(), outL.end(), 7.0);
        std::fill (outR.begin(), outR.end(), 7.0);
    }
}

TYPED_TEST (ModuleContract, ResetReturnsToTheConstructedState)
{
    const Input probe { noise (0.8, 11), noise (0.8, 12), [] (int i) { return 0.3 + 0.6 * ((i / 700) % 2); },
                        [] (int i) { return i < 3000 ? 0.9 : 0.6; } };

    auto fresh = std::make_unique<TypeParam>();
    const auto expected = render (*fresh, 30000, probe);

    // Dirty every field: another tempo, another rate and block size, loud input with other
    // controls, and a failure.
    auto used = std::make_unique<TypeParam>();
    if constexpr (TypeParam::followsTempo)
        used->setTempo (73.0);
    used->reset (96000.0, 512);
    render (*used, 12345, Input { noise (1.0, 3), noise (1.0, 4), constant (0.8), constant (1.0) }, 512);
    std::vector<double> scratch (16);
    double* const missingY[4] = { scratch.data(), scratch.data(), scratch.data(), nullptr };
    double* const outputs[2] = { scratch.data(), scratch.data() };
    EXPECT_EQ (used->perform (missingY, outputs, 16), kDspErrorNullBuffer);

    used->reset (44100.0, 64);
    const auto actual = render (*used, 30000, probe);
    ASSERT_EQ (expected.l, actual.l);
    ASSERT_EQ (expected.r, actual.r);
}

TYPED_TEST (ModuleContract, OutputDoesNotDependOnBlockSize)
{
    const auto sweep = [] (int i) { return 0.5 + 0.5 * std::sin (i * 0.003); };
    const auto sweepY = [] (int i) { return 0.5 + 0.5 * std::cos (i * 0.002); };

    auto whole = std::make_unique<TypeParam>();
    auto pieces = std::make_unique<TypeParam>();
    const auto a = render (*whole, 4000, noise (0.9, 5), noise (0.9, 6), sweep, sweepY, 4000);
    const auto b = render (*pieces, 4000, noise (0.9, 5), noise (0.9, 6), sweep, sweepY, 7);
    EXPECT_EQ (a.l, b.l);
    EXPECT_EQ (a.r, b.r);
}

} // namespace
