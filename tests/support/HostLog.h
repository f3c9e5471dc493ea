/*
 * Records, in order, each parameter change and each gesture begin and end that the processor
 * reports to its listeners, as strings such as "begin <id>", "set <id>" and "end <id>". Tests
 * check them through count() or by reading events directly. The log registers itself when
 * constructed and unregisters when destroyed.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <vector>

namespace braidmix_test
{

/** What a host hears from the processor: gesture starts, changes and ends, by parameter ID. */
class HostLog final : public juce::AudioProcessorListener
{
public:
    explicit HostLog (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }
    // Unregisters from the processor here, so the processor must outlive this log.
    ~HostLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ("set " + idOf (index));
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + idOf (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + idOf (index));
    }
    // Processor-wide changes are ignored, so they never appear in events.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Counts exact matches only: count ("set x_ctl_0") counts changes to that ID.
    int count (const juce::String& event) const { return (int) std::count (events.begin(), events.end(), event); }

    std::vector<juce::String> events;

private:
    juce::String idOf (int index) const
    {
        // A parameter without an ID is logged by its index instead, for example "set 3".
        if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return p->paramID;
        return juce::String (index);
    }

    juce::AudioProcessor& processor;
};

} // namespace braidmix_test
