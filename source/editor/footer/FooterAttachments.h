#pragma once

#include "FooterView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Braidmix
{

/** The footer knobs' parameter attachments; a parameter the tree lacks leaves its knob unattached. */
struct FooterAttachments
{
    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    FooterAttachments (juce::AudioProcessorValueTreeState& parameters, FooterView& footer);

    std::unique_ptr<Attachment> mix, input, output;
};

} // namespace Braidmix
