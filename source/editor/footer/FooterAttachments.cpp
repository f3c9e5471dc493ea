/*
 * Builds the footer's three slider attachments by parameter id. A knob whose id the tree lacks
 * keeps a null attachment and gets no double-click value.
 */
#include "FooterAttachments.h"

namespace Braidmix
{

namespace
{
    std::unique_ptr<FooterAttachments::Attachment> attach (
        juce::AudioProcessorValueTreeState& parameters, const juce::String& id, juce::Slider& slider)
    {
        auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr)
            return nullptr;

        auto attachment = std::make_unique<FooterAttachments::Attachment> (parameters, id, slider);
        // Double-click restores the parameter's default, converted from normalised to the slider's
        // real range: on a linear -24..24 range, a normalised default of 0.5 gives 0.
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
        return attachment;
    }
} // namespace

FooterAttachments::FooterAttachments (juce::AudioProcessorValueTreeState& parameters, FooterView& footer)
    : mix (attach (parameters, "Dry_Wet", footer.mixKnob.slider)), input (attach (parameters, "Input_Amp", footer.inKnob.slider)), output (attach (parameters, "Output_Amp", footer.outKnob.slider))
{
}

} // namespace Braidmix
