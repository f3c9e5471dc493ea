/*
 * Gives the editor's controls titles, hides the labels that repeat them, and builds for each
 * slot's block a group handler plus invisible value items for its pad axes and its steps. The
 * constructor does all of this once. Every value setter goes through EditorKeyboard, so an edit
 * from assistive technology takes the same path as a key press. refresh, given the current time,
 * shows the pad or step items to match the block's view and keeps the bypass title naming the
 * current effect. It also announces changed values, using a record per component in announced. The
 * destructor removes the handler factories, whose lambdas hold this and references to the
 * controls.
 */
#include "EditorAccessibility.h"

#include "EditorKeyboard.h"

namespace Braidmix
{

namespace
{
    // Slots are shown counting from one: slot 0 gives "Slot 1 ", with a trailing space so a title
    // can follow directly.
    juce::String slotText (int slot)
    {
        return "Slot " + juce::String (slot + 1) + " ";
    }

    /** The axis whose steps a block shows, or X while it shows the pad. */
    Axis stepAxis (const AccessibleBlock& block)
    {
        // Step items read their axis through this on every call, so one set of numStepsMax items
        // serves whichever row is shown.
        return block.shownSequence().value_or (Axis::x);
    }
} // namespace

EditorAccessibility::EditorAccessibility (const EditorControls& c, EditorKeyboard& k)
    : controls (c), keyboard (k)
{
    announce = [] (juce::AccessibilityHandler& handler) {
        handler.notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    };

    // Tiles and blocks get handlers built by factories; the other controls keep their own handlers
    // and only receive titles.
    setTitles();
    hideRepeatingLabels();
    for (int slot = 0; slot < numSlots; ++slot)
        buildBlock (slot);
}

EditorAccessibility::~EditorAccessibility()
{
    // Each factory lambda captures this and references to its tile or block; clearing them means
    // no handler built later can call into this object.
    for (const auto& slot : controls.slots)
        slot.block->setAccessibilityHandlerFactory (nullptr);
    for (auto* tile : controls.tiles)
        tile->setAccessibilityHandlerFactory (nullptr);
}

juce::String EditorAccessibility::effectName (int slot) const
{
    // The name is read from the slot's label on every call, so titles follow an effect change with
    // no extra bookkeeping.
    return controls.slots[(size_t) slot].effectName->getText();
}

void EditorAccessibility::setTitles()
{
    const auto& header = controls.header;
    header.previous->setTitle ("Previous preset");
    header.preset->setTitle ("Preset");
    // The label pointer is captured by value, so the button reports the label's current text
    // whenever it is asked.
    header.preset->valueText = [name = header.presetName] { return name->getText(); };
    header.next->setTitle ("Next preset");
    header.config->setTitle ("Configuration");
    header.save->setTitle ("Save preset");

    for (auto* tile : controls.tiles)
    {
        auto& t = *tile;
        auto& component = t.asComponent();
        // The factory runs whenever JUCE builds the tile's handler. Its press action inserts the
        // tile's effect into the slot last focused, the same call Space or Return makes on the
        // tile. Its showMenu action asks for the tile's description.
        t.setAccessibilityHandlerFactory ([this, &t, &component] {
            const auto actions =
                juce::AccessibilityActions()
                    .addAction (juce::AccessibilityActionType::press,
                                [this, &t] { keyboard.insertEffect (t.getTypeIndex(), keyboard.lastFocusedSlot()); })
                    .addAction (juce::AccessibilityActionType::showMenu, [&t] { t.requestDescription(); });
            return std::make_unique<EditorAccessibilityHandler> (
                component, juce::AccessibilityRole::button, [&t] { return t.getName(); }, EditorAccessibilityHandler::Value {}, actions);
        });
        // Drops any handler already built, so the next request goes through the new factory.
        component.invalidateAccessibilityHandler();
    }

    for (int n = 0; n < numSlots; ++n)
    {
        const auto prefix = slotText (n);
        const auto& slot = controls.slots[(size_t) n];
        slot.tabs[0]->setTitle (prefix + "pad view");
        slot.tabs[1]->setTitle (prefix + "X steps view");
        slot.tabs[2]->setTitle (prefix + "Y steps view");
        slot.sequenceToggles[Axis::x]->setTitle (prefix + "X sequence");
        slot.sequenceToggles[Axis::y]->setTitle (prefix + "Y sequence");
        // A first title only; refresh replaces it with one that includes the effect's name.
        slot.bypass->setTitle (prefix + "bypass");

        for (const auto axis : bothAxes)
        {
            // Each axis gets its own prefix, so the four controls of the two sequences have
            // distinct titles.
            const auto axisPrefix = prefix + axisLetter (axis) + " ";
            const auto& sequence = slot.sequences[axis];
            sequence.rate->setTitle (axisPrefix + "rate");
            sequence.length->setTitle (axisPrefix + "length");
            sequence.direction->setTitle (axisPrefix + "direction");
            sequence.random->setTitle (axisPrefix + "random steps");
        }
    }

    const auto& footer = controls.footer;
    for (auto* button : footer.randomizerGroups)
        button->setTitle ("Randomize " + button->getButtonText());
    for (auto* button : footer.randomizerSlots)
        button->setTitle ("Randomizer slot " + button->getButtonText());

    footer.input->setTitle ("Input gain");
    footer.output->setTitle ("Output gain");
    footer.mix->setTitle ("Dry/wet mix");
}

void EditorAccessibility::hideRepeatingLabels()
{
    // Each of these only repeats what its control already says (the name over the bypass, the
    // value beside its knob, the captions), or is one of them (the preset name under its button).
    controls.header.presetName->setAccessible (false);
    for (const auto& slot : controls.slots)
    {
        for (auto* label : slot.repeatingLabels)
            label->setAccessible (false);
        for (const auto axis : bothAxes)
            for (auto* label : slot.sequences[axis].repeatingLabels)
                label->setAccessible (false);
    }
    for (auto* label : controls.footer.repeatingLabels)
        label->setAccessible (false);
}

void EditorAccessibility::buildBlock (int slot)
{
    auto& block = *controls.slots[(size_t) slot].block;
    auto& component = block.asComponent();
    const auto prefix = slotText (slot);
    // The block is a group: its pad items or step items, and its sequence controls, sit inside.
    component.setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

    for (const auto axis : bothAxes)
    {
        auto& item = padItems[(size_t) slot][axis];
        item = std::make_unique<AccessibleValueItem>();
        item->title = [prefix, axis] { return prefix + "pad " + axisLetter (axis); };
        item->value.text = [&block, axis] { return block.readoutLines()[(int) axis]; };
        // Clamped so the reported value stays inside the 0 to 1 range of a ranged value.
        item->value.get = [&block, axis] { return (double) juce::jlimit (0.0f, 1.0f, block.padValue (axis)); };
        // Reads both current pad values and replaces only the axis being set. Example: with the
        // pad at (0.2, 0.8), setting Y to 0.5 calls setPad (slot, 0.2, 0.5).
        item->value.set = [this, &block, slot, axis] (double v) {
            PerAxis<float> position { { block.padValue (Axis::x), block.padValue (Axis::y) } };
            position[axis] = (float) v;
            keyboard.setPad (slot, position[Axis::x], position[Axis::y]);
        };
        // Added hidden; refresh makes the pad or the step items visible and places them.
        component.addChildComponent (*item);
    }

    for (int step = 0; step < numStepsMax; ++step)
    {
        auto& item = stepItems[(size_t) slot][(size_t) step];
        item = std::make_unique<AccessibleValueItem>();
        // Built at each read, so the title names the axis of the row shown at that moment.
        item->title = [prefix, step, &block] {
            return prefix + axisLetter (stepAxis (block)) + " step " + juce::String (step + 1);
        };
        item->value.text = [&block, step] {
            const auto axis = stepAxis (block);
            return block.axisText (axis, block.steps (axis)[(size_t) step]);
        };
        item->value.get = [&block, step] { return (double) block.steps (stepAxis (block))[(size_t) step]; };
        // Goes through the keyboard's setStep, the same path the arrow and digit keys take.
        item->value.set = [this, &block, slot, step] (double v) { keyboard.setStep (slot, stepAxis (block), step, (float) v); };
        component.addChildComponent (*item);
    }

    // The block's value is a summary. In step view it is the step selected by the keyboard, "Step
    // 5: " followed by that step item's text. In pad view it is the readout lines joined with
    // commas.
    block.setAccessibilityHandlerFactory ([this, &block, &component, slot, prefix] {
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
        return std::make_unique<EditorAccessibilityHandler> (component, juce::AccessibilityRole::group, title, value, actions);
    });
    component.invalidateAccessibilityHandler();
}

void EditorAccessibility::refresh (double nowMs)
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& block = *controls.slots[(size_t) slot].block;
        const auto showsSteps = block.shownSequence().has_value();

        for (const auto axis : bothAxes)
        {
            auto& item = *padItems[(size_t) slot][axis];
            // Only one set of items is visible at a time, so a screen reader walking the block
            // finds the pad axes in pad view and the steps in step view.
            item.setVisible (! showsSteps);
            // Both axis items cover the whole pad; each step item covers its own step's rectangle.
            item.setBounds (block.getPadBounds());
        }
        for (int step = 0; step < numStepsMax; ++step)
        {
            auto& item = *stepItems[(size_t) slot][(size_t) step];
            item.setVisible (showsSteps);
            item.setBounds (block.getStepRect (step));
        }

        // The bypass names the effect it bypasses.
        const auto bypassTitle = slotText (slot) + effectName (slot) + " bypass";
        // setTitle runs only when the title actually changes, not on every refresh.
        if (bypassTitle != bypassTitles[(size_t) slot])
        {
            bypassTitles[(size_t) slot] = bypassTitle;
            controls.slots[(size_t) slot].bypass->setTitle (bypassTitle);
        }

        // The block is checked every time. In pad view its two axis items are checked too; in step
        // view the shown sequence's direction button is checked instead.
        announceIfChanged (block.asComponent(), nowMs);
        if (! showsSteps)
            for (const auto axis : bothAxes)
                announceIfChanged (*padItems[(size_t) slot][axis], nowMs);
        else
            announceIfChanged (*controls.slots[(size_t) slot].sequences[stepAxis (block)].direction, nowMs);
    }
    announceIfChanged (*controls.header.preset, nowMs);
}

void EditorAccessibility::announceIfChanged (juce::Component& component, double nowMs)
{
    auto* handler = component.getAccessibilityHandler();
    auto* value = handler != nullptr ? handler->getValueInterface() : nullptr;
    // Components with no handler, or whose handler has no value interface, have nothing to
    // announce.
    if (value == nullptr)
        return;

    const auto text = value->getCurrentValueAsString();
    // operator[] creates a record, with sent false, the first time a component is seen.
    auto& last = announced[&component];
    if (! last.sent)
    {
        // The first look only learns the value: opening the editor announces nothing.
        last = { text, nowMs - announceIntervalMs, true };
        return;
    }
    // A change inside the interval is skipped and last.text keeps the old text. The next refresh
    // after the interval still finds a difference and announces it. Example: announced at 1000 ms,
    // a change at 1100 ms is held and then sent by the first refresh at or after 1300 ms.
    if (text == last.text || nowMs - last.atMs < announceIntervalMs)
        return;

    last.text = text;
    last.atMs = nowMs;
    announce (*handler);
}

} // namespace Braidmix
