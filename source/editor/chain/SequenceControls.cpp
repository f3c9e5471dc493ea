/*
 * Sets up one sequence group's captions, value labels, rotary knobs and two buttons. Every control
 * is added hidden, so the chain controller decides which group shows. layOut places the group in
 * two columns under the step bars. It splits the space between the bars and innerBottom into a
 * knob zone over a 24-unit button row. In each column it puts the value label and the knob side by
 * side under a caption, and it returns the column areas for the block to paint.
 */
#include "SequenceControls.h"

namespace Braidmix
{

void SequenceControls::addTo (juce::Component& block)
{
    static const char* const captionTexts[] = { "RATE", "LENGTH" };

    for (size_t k = 0; k < 2; ++k)
    {
        auto& caption = captions[k];
        caption.setJustificationType (juce::Justification::centred);
        caption.setFont (juce::Font (12.0f));
        caption.setText (captionTexts[k], juce::dontSendNotification);
        // addChildComponent leaves each control invisible until SequenceControls::setVisible shows
        // the group.
        block.addChildComponent (caption);

        valueLabels[k].setJustificationType (juce::Justification::centred);
        block.addChildComponent (valueLabels[k]);

        knobs[k].setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knobs[k].setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        block.addChildComponent (knobs[k]);
    }

    knobs[0].setTooltip ("Rate: the length of a step (1/16 is a sixteenth note); double-click for "
                         "the default");
    knobs[1].setTooltip ("Length: the steps in use; double-click for the default");
    directionButton.setTooltip ("Play direction: forward, backward or random; click to change");
    randomButton.setTooltip ("Fill all 16 steps with random values");
    block.addChildComponent (directionButton);
    block.addChildComponent (randomButton);
}

std::array<juce::Rectangle<int>, 2> SequenceControls::layOut (juce::Rectangle<int> stepsArea, int innerBottom)
{
    const auto qx = stepsArea.getX(), qy = stepsArea.getY(), qw = stepsArea.getWidth(), qh = stepsArea.getHeight();

    const auto top = qy + qh + 4;
    const auto rem = innerBottom - top;
    // The knobs take what the 24-unit row of buttons leaves.
    const auto knobZone = juce::jmax (0, rem - 24);
    // Take steps 10 to 60 and innerBottom 110: top is 64 and rem is 46, so knobZone is 22 and
    // buttonZone is 24. With rem under 24, knobZone is 0 and buttons take whatever is left, never
    // below 0.
    const auto buttonZone = juce::jmax (0, rem) - knobZone;

    const auto leftX = qx + 2;
    const auto lw = juce::jmax (0, juce::jmax (0, qw / 2) - 4);
    const auto rightX = qx + lw + 6;
    // For qw 100, lw is 46, the right column starts at qx + 52, and rw is 46, which leaves 2-unit
    // margins and a 6-unit gutter.
    const auto rw = juce::jmax (0, juce::jmax (0, qw - lw - 4) - 4);
    const auto y0 = qy + qh + 6;
    const auto kh = juce::jmax (0, knobZone - 4);

    // A full 24-unit zone gives b 0, so the 20-unit buttons sit 2 below the knobs, at yb 88 in the
    // example. A zone of 4 or less gives b -20, which lifts the buttons by 10.
    const auto b = buttonZone - 4 > 0 ? buttonZone - 24 : -20;
    const auto yb = top + knobZone + 2 + b / 2;

    const int columnX[] = { leftX, rightX };
    const int columnW[] = { lw, rw };
    for (size_t k = 0; k < 2; ++k)
    {
        captions[k].setBounds (columnX[k], y0, columnW[k], 16);
        const juce::Rectangle<int> value { columnX[k], y0 + 16, juce::jmax (0, columnW[k] / 2), juce::jmax (0, kh - 16) };
        valueLabels[k].setBounds (value);
        // The knob keeps the label's size and moves to start at the label's right edge, so a
        // 46-wide column splits into a 23-wide value and a 23-wide knob.
        knobs[k].setBounds (value.withX (value.getRight()));
    }

    directionButton.setBounds (leftX, yb, lw, 20);
    randomButton.setBounds (rightX, yb, rw, 20);

    return { juce::Rectangle<int> { leftX, y0, lw, kh }, juce::Rectangle<int> { rightX, y0, rw, kh } };
}

} // namespace Braidmix
