#pragma once

#include "EffectProcessor.h"
#include "dsp/DspModule.h"
#include "dsp/Oversampled.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace Braidmix
{

/** The host tempo for the tempo-following effects: 120 without a play head or a tempo. */
double readHostTempo (juce::AudioPlayHead* playHead);

/** The tempo the tempo-following effects play at: the host's, through single precision (as the
    tempo control always has), within their range. */
inline double effectTempo (juce::AudioPlayHead* playHead)
{
    return dsp::TempoDspState::clampTempo (static_cast<double> (static_cast<float> (readHostTempo (playHead))));
}

/**
    The one wrapper for every DSP effect: converts the plug-in's single-precision, in-place audio
    and control buffers to the double-precision input (L, R, X, Y) and output (L, R) arrays that a
    DSP state works on, feeds the host tempo to the tempo-following effects, and runs the state's
    perform() once per block.
*/
template <typename State>
class DspEffect final : public EffectProcessor
{
    static_assert (dsp::DspModule<State>, "a wrapped effect must be a DSP module: see dsp/DspModule.h");

public:
    /** What the effect is to the user, from its module. */
    static constexpr const dsp::EffectDescriptor& descriptor = State::descriptor;

    /** How long the effect sounds on after its input stops, from its module. */
    static double tailSeconds (const dsp::TailSettings& settings) noexcept { return State::tailSeconds (settings); }

    /** 1 for the types that sound the same in both qualities, else the factor High runs at. */
    static constexpr int highQualityFactor = dsp::highQualityFactorOf<State>();

    DspEffect() : state (std::make_unique<State>())
    {
        if constexpr (highQualityFactor > 1)
            oversampled = std::make_unique<HighQualityForm>();
    }

    void prepare (double sampleRate, int maximumBlockSize) override
    {
        capacity = std::max (0, maximumBlockSize) + blockMargin;
        inputs.setSize (4, capacity);
        outputs.setSize (2, capacity);

        state->reset (sampleRate, maximumBlockSize);
        if constexpr (highQualityFactor > 1)
        {
            oversampled->reset (sampleRate, maximumBlockSize);
            runsOversampled = highQuality;
        }
    }

    void reset() noexcept override
    {
        // The rate is the last prepare's; vectorSize holds the last block's count, which no module reads.
        state->reset (state->sampleRate, state->vectorSize);
        if constexpr (highQualityFactor > 1)
            oversampled->reset (state->sampleRate, state->vectorSize);
    }

    void setHighQuality (bool high) noexcept override { highQuality = high; }
    bool delaysInHighQuality() const noexcept override { return runsOversampled; }

    void process (juce::AudioBuffer<float>& audio, juce::AudioBuffer<float>& controls,
                  juce::AudioPlayHead* playHead) override
    {
        if constexpr (State::followsTempo)
            state->setTempo (effectTempo (playHead));

        // Mono buffers are not supported, and nothing runs before the first prepare().
        if (audio.getNumChannels() < 2 || controls.getNumChannels() < 2 || capacity == 0)
            return;

        const auto total = std::min (audio.getNumSamples(), controls.getNumSamples());

        if (total == 0)
        {
            runPerform (audio, controls, 0, 0);
            return;
        }

        // A block longer than the prepared capacity runs in pieces; the wrapper never writes past
        // its buffers.
        for (int start = 0; start < total; start += capacity)
            runPerform (audio, controls, start, std::min (capacity, total - start));
    }

    State& getState() noexcept { return *state; }

private:
    void runPerform (juce::AudioBuffer<float>& audio, juce::AudioBuffer<float>& controls, int start, int n)
    {
        for (int c = 0; c < 4; ++c)
        {
            const auto* src = c < 2 ? audio.getReadPointer (c) : controls.getReadPointer (c - 2);
            auto* dest = inputs.getWritePointer (c);
            for (int i = 0; i < n; ++i)
                dest[i] = static_cast<double> (src[start + i]);
        }

        double* const in[4] = { inputs.getWritePointer (0), inputs.getWritePointer (1),
                                inputs.getWritePointer (2), inputs.getWritePointer (3) };
        double* const out[2] = { outputs.getWritePointer (0), outputs.getWritePointer (1) };
        if constexpr (highQualityFactor > 1)
        {
            if (runsOversampled)
                oversampled->perform (in, out, n);
            else
                state->perform (in, out, n);
        }
        else
        {
            state->perform (in, out, n);
        }

        for (int c = 0; c < 2; ++c)
        {
            const auto* src = outputs.getReadPointer (c);
            auto* dest = audio.getWritePointer (c);
            for (int i = 0; i < n; ++i)
                dest[start + i] = static_cast<float> (src[i]);
        }
    }

    struct NoHighQualityForm
    {
    };
    using HighQualityForm = std::conditional_t<(highQualityFactor > 1), dsp::HighQualityForm<State>, NoHighQualityForm>;

    std::unique_ptr<State> state;
    // The High quality form: its own module at the higher rate, built with the effect so switching
    // allocates nothing. Only for the shapers.
    std::unique_ptr<HighQualityForm> oversampled;
    bool highQuality = false; // as last set
    bool runsOversampled = false; // as of the last prepare
    juce::AudioBuffer<double> inputs;
    juce::AudioBuffer<double> outputs;
    int capacity = 0;
};

} // namespace Braidmix
