#include "EditorAccessibility.h"

#include "editor/MainComponent.h"
#include "EditorKeyboard.h"

namespace Braidmix
{

namespace
{
    juce::String slotText (int slot)
    {
        return "Slot " + juce::String (slot + 1) + " ";
    }

    /** The axis whose steps a block shows, or X while it shows the pad. */
    Axis stepAxis (const EffectBlockComponent& block)
    {
        return block.shownSequence().value_or (Axis::x);
    }
} // namespace

EditorAccessibility::EditorAccessibility (MainComponent& m, EditorKeyboard& k)
    : main (m), keyboard (k)
{
    announce = [] (juce::AccessibilityHandler& handler) {
        handler.notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    };

    setTitles();
    hideRepeatingLabels();
    for (int slot = 0; slot < numSlots; ++slot)
        buildBlock (slot);
}

EditorAccessibility::~EditorAccessibility()
{
    for (auto& block : main.chainView.blocks)
        block->accessibilityHandlerFactory = nullptr;
    for (auto& line : main.picker.tiles)
        for (auto& tile : line)
            tile->accessibilityHandlerFactory = nullptr;
}

juce::String EditorAccessibility::effectName (int slot) const
{
    return main.chainView.metas[(size_t) slot]->nameLabel.getText();
}

void EditorAccessibility::setTitles()
{
    auto& header = main.header;
    header.prevButton->setTitle ("Previous preset");
    header.presetButton.setTitle ("Preset");
    header.presetButton.valueText = [&header] { return header.presetLabel.getText(); };
    header.nextButton->setTitle ("Next preset");
    header.configButton->setTitle ("Configuration");
    header.saveButton->setTitle ("Save preset");

    for (auto& line : main.picker.tiles)
    {
        for (auto& tile : line)
        {
            auto& t = *tile;
            t.accessibilityHandlerFactory = [this, &t] {
                const auto actions =
                    juce::AccessibilityActions()
                        .addAction (juce::AccessibilityActionType::press,
                                    [this, &t] { keyboard.insertEffect (t.getTypeIndex(), keyboard.lastFocusedSlot()); })
                        .addAction (juce::AccessibilityActionType::showMenu, [&t] { t.requestDescription(); });
                return std::make_unique<EditorAccessibilityHandler> (
                    t, juce::AccessibilityRole::button, [&t] { return t.getName(); }, EditorAccessibilityHandler::Value {}, actions);
            };
            t.invalidateAccessibilityHandler();
        }
    }

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto prefix = slotText (slot);
        auto& meta = *main.chainView.metas[(size_t) slot];
        meta.tabButtons[0]->setTitle (prefix + "pad view");
        meta.tabButtons[1]->setTitle (prefix + "X steps view");
        meta.tabButtons[2]->setTitle (prefix + "Y steps view");
        meta.toggles[1]->setTitle (prefix + "X sequence");
        meta.toggles[2]->setTitle (prefix + "Y sequence");
        meta.toggles[0]->setTitle (prefix + "bypass");

        auto& block = *main.chainView.blocks[(size_t) slot];
        for (const auto axis : bothAxes)
        {
            const auto axisPrefix = prefix + axisLetter (axis) + " ";
            auto& controls = block.controls (axis);
            controls.knobs[0].setTitle (axisPrefix + "rate");
            controls.knobs[1].setTitle (axisPrefix + "length");
            controls.directionButton.setTitle (axisPrefix + "direction");
            controls.randomButton.setTitle (axisPrefix + "random steps");
        }
    }

    auto& randomizer = main.footer.randomizerView;
    for (auto& button : randomizer.groupButtons)
        button.setTitle ("Randomize " + button.getButtonText());
    for (auto& button : randomizer.slotButtons)
        button.setTitle ("Randomizer slot " + button.getButtonText());

    main.footer.inKnob.slider.setTitle ("Input gain");
    main.footer.outKnob.slider.setTitle ("Output gain");
    main.footer.mixKnob.slider.setTitle ("Dry/wet mix");
}

void EditorAccessibility::hideRepeatingLabels()
{
    // Each of these only repeats what its control already says (the name over the bypass, the
    // value beside its knob, the captions), or is one of them (the preset name under its button).
    main.header.presetLabel.setAccessible (false);
    for (size_t slot = 0; slot < main.chainView.blocks.size(); ++slot)
    {
        auto& meta = *main.chainView.metas[slot];
        meta.nameLabel.setAccessible (false);
        for (auto& label : meta.tabLabels)
            label->setAccessible (false);
        for (const auto axis : bothAxes)
        {
            auto& controls = main.chainView.blocks[slot]->controls (axis);
            for (auto& label : controls.captions)
                label.setAccessible (false);
            for (auto& label : controls.valueLabels)
                label.setAccessible (false);
        }
    }
    main.footer.randomizerView.titleLabel.setAccessible (false);
    for (auto* knob : { &main.footer.inKnob, &main.footer.outKnob, &main.footer.mixKnob })
        knob->caption.setAccessible (false);
}

void EditorAccessibility::buildBlock (int slot)
{
    auto& block = *main.chainView.blocks[(size_t) slot];
    const auto prefix = slotText (slot);
    // The block is a group: its pad items or step items, and its sequence controls, sit inside.
    block.setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

    for (const auto axis : bothAxes)
    {
        auto& item = padItems[(size_t) slot][axis];
        item = std::make_unique<AccessibleValueItem>();
        item->title = [prefix, axis] { return prefix + "pad " + axisLetter (axis); };
        item->value.text = [&block, axis] { return block.readoutLines()[(int) axis]; };
        item->value.get = [&block, axis] { return (double) juce::jlimit (0.0f, 1.0f, block.padValue (axis)); };
        item->value.set = [this, &block, slot, axis] (double v) {
            PerAxis<float> position { { block.padValue (Axis::x), block.padValue (Axis::y) } };
            position[axis] = (float) v;
            keyboard.setPad (slot, position[Axis::x], position[Axis::y]);
        };
        block.addChildComponent (*item);
    }

    for (int step = 0; step < EffectBlockComponent::numSteps; ++step)
    {
        auto& item = stepItems[(size_t) slot][(size_t) step];
        item = std::make_unique<AccessibleValueItem>();
        item->title = [prefix, step, &block] {
            return prefix + axisLetter (stepAxis (block)) + " step " + juce::String (step + 1);
        };
        item->value.text = [&block, step] {
            const auto axis = stepAxis (block);
            return block.axisText (axis, block.steps (axis)[(size_t) step]);
        };
        item->value.get = [&block, step] { return (double) block.steps (stepAxis (block))[(size_t) step]; };
        item->value.set = [this, &block, slot, step] (double v) { keyboard.setStep (slot, stepAxis (block), step, (float) v); };
        block.addChildComponent (*item);
    }

    block.accessibilityHandlerFactory = [this, &block, slot, prefix] {
        auto title = [this, &block, slot, prefix] {
            if (const auto axis = block.shownSequence())
                return prefix + axisLetter (*axis) + " steps";
            return prefix + effectName (slot) + " pad";
        };
        EditorAccessibilityHandler::Value value;
        value.text = [this, &block, slot] {
            if (block.shownSequence().has_value())
            {
                const auto step = keyboard.selectedStep (slot);
                return "Step " + juce::String (step + 1) + ": " + stepItem (slot, step).value.text();
            }
            return block.readoutLines().joinIntoString (", ");
        };
        const auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::showMenu,
                                                                     [&block] { block.openContextMenu (false); });
        return std::make_unique<EditorAccessibilityHandler> (block, juce::AccessibilityRole::group, title, value, actions);
    };
    block.invalidateAccessibilityHandler();
}

void EditorAccessibility::refresh (double nowMs)
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& block = *main.chainView.blocks[(size_t) slot];
        const auto showsSteps = block.shownSequence().has_value();

        for (const auto axis : bothAxes)
        {
            auto& item = *padItems[(size_t) slot][axis];
            item.setVisible (! showsSteps);
            item.setBounds (block.getPadBounds());
        }
        for (int step = 0; step < EffectBlockComponent::numSteps; ++step)
        {
            auto& item = *stepItems[(size_t) slot][(size_t) step];
            item.setVisible (showsSteps);
            item.setBounds (block.getStepRect (step));
        }

        // The bypass names the effect it bypasses.
        const auto bypassTitle = slotText (slot) + effectName (slot) + " bypass";
        if (bypassTitle != bypassTitles[(size_t) slot])
        {
            bypassTitles[(size_t) slot] = bypassTitle;
            main.chainView.metas[(size_t) slot]->toggles[0]->setTitle (bypassTitle);
        }

        announceIfChanged (block, nowMs);
        if (! showsSteps)
            for (const auto axis : bothAxes)
                announceIfChanged (*padItems[(size_t) slot][axis], nowMs);
        else
            announceIfChanged (block.controls (stepAxis (block)).directionButton, nowMs);
    }
    announceIfChanged (main.header.presetButton, nowMs);
}

void EditorAccessibility::announceIfChanged (juce::Component& component, double nowMs)
{
    auto* handler = component.getAccessibilityHandler();
    auto* value = handler != nullptr ? handler->getValueInterface() : nullptr;
    if (value == nullptr)
        return;

    const auto text = value->getCurrentValueAsString();
    auto& last = announced[&component];
    if (! last.sent)
    {
        // The first look only learns the value: opening the editor announces nothing.
        last = { text, nowMs - announceIntervalMs, true };
        return;
    }
    if (text == last.text || nowMs - last.atMs < announceIntervalMs)
        return;

    last.text = text;
    last.atMs = nowMs;
    announce (*handler);
}

} // namespace Braidmix
