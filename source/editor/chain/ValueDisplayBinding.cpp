/*
 * Mirrors one parameter's display text into a label. The constructor registers as a listener and,
 * if the parameter exists, fills the label once. Each change rebuilds the text into lastText. On
 * the message thread it writes the text at once; on any other thread it defers the write through
 * the async updater, whose callback writes the stored text. The destructor unregisters and cancels
 * any pending write.
 */
#include "ValueDisplayBinding.h"

namespace Braidmix
{

ValueDisplayBinding::ValueDisplayBinding (
    juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Label* target)
    : parameters (tree), parameterId (id), label (target)
{
    parameters.addParameterListener (parameterId, this);

    if (parameters.getParameter (parameterId) != nullptr)
    {
        lastText = currentText();
        label->setText (lastText, juce::sendNotificationSync);
    }
}

ValueDisplayBinding::~ValueDisplayBinding()
{
    parameters.removeParameterListener (parameterId, this);
    cancelPendingUpdate();
}

juce::String ValueDisplayBinding::currentText() const
{
    auto* parameter = parameters.getParameter (parameterId);
    // Asks for up to 512 characters of the parameter's text at its current normalised value. Every
    // caller checks first that the parameter exists.
    return parameter->getText (parameter->getValue(), 512);
}

void ValueDisplayBinding::parameterChanged (const juce::String&, float)
{
    // Host automation arrives here on the audio thread: the text is made now, the label is only
    // touched on the message thread.
    if (parameters.getParameter (parameterId) == nullptr)
        return;

    lastText = currentText();

    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        // Drops any queued async write so the label is not set a second time from the queue after
        // this direct write.
        cancelPendingUpdate();
        label->setText (lastText, juce::sendNotificationSync);
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void ValueDisplayBinding::handleAsyncUpdate()
{
    label->setText (lastText, juce::sendNotificationSync);
}

} // namespace Braidmix
