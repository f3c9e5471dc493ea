#include "EditorKeyboard.h"

#include "editor/MainComponent.h"
#include "editor/gesture/ParameterGesture.h"

namespace Braidmix
{

namespace
{
    // The context-menu key arrives only as a key-state change; these are its codes as JUCE's
    // isKeyCurrentlyDown reads them (VK_APPS on Windows, XK_Menu on X11).
#if JUCE_WINDOWS
    constexpr int contextMenuKey = 0x5d | 0x10000;
#else
    constexpr int contextMenuKey = 0x67 | 0x10000000;
#endif

    constexpr float fineStep = 0.001f, normalStep = 0.01f, pageStep = 0.1f;

    bool isMenuKey (const juce::KeyPress& key)
    {
        return key.getKeyCode() == juce::KeyPress::F10Key && key.getModifiers().isShiftDown()
               && ! key.getModifiers().isCommandDown() && ! key.getModifiers().isAltDown();
    }

    bool isPressKey (const juce::KeyPress& key)
    {
        return (key.getKeyCode() == juce::KeyPress::spaceKey || key.getKeyCode() == juce::KeyPress::returnKey)
               && ! key.getModifiers().isCommandDown() && ! key.getModifiers().isAltDown();
    }

    /** Whether c and its parents up to (not including) top are visible and enabled. */
    bool isReachable (const juce::Component* c, const juce::Component& top)
    {
        for (; c != nullptr && c != &top; c = c->getParentComponent())
            if (! c->isVisible() || ! c->isEnabled())
                return false;
        return c == &top;
    }

    /** Tab order from a list computed afresh at every step, so views that show or hide controls
        (a slot switching between its pad and its steps) never leave a stale order behind. */
    class OrderedTraverser final : public juce::ComponentTraverser
    {
    public:
        explicit OrderedTraverser (const EditorKeyboard& k) : keyboard (k) {}

        juce::Component* getDefaultComponent (juce::Component*) override
        {
            const auto order = keyboard.focusOrder();
            return order.empty() ? nullptr : order.front();
        }

        juce::Component* getNextComponent (juce::Component* current) override { return step (current, +1); }
        juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }
        std::vector<juce::Component*> getAllComponents (juce::Component*) override { return keyboard.focusOrder(); }

    private:
        juce::Component* step (juce::Component* current, int direction) const
        {
            const auto order = keyboard.focusOrder();
            if (order.empty())
                return nullptr;

            // From the editor itself (no control focused) Tab starts at either end; past an end
            // it wraps round.
            const auto found = std::find (order.begin(), order.end(), current);
            if (found == order.end())
                return direction > 0 ? order.front() : order.back();

            const auto size = (long) order.size();
            const auto index = ((long) (found - order.begin()) + direction + size) % size;
            return order[(size_t) index];
        }

        const EditorKeyboard& keyboard;
    };
} // namespace

EditorKeyboard::EditorKeyboard (MainComponent& m, BraidmixAudioProcessor& p)
    : main (m), processor (p)
{
    for (auto* control : allControls())
    {
        control->setWantsKeyboardFocus (true);
        // A click keeps the focus where it was: the mouse works as before and draws no ring.
        control->setMouseClickGrabsKeyboardFocus (false);
        control->addKeyListener (this);
    }

    auto& parameters = processor.parameterState();
    auto bindKnob = [&] (juce::Slider& knob, const juce::String& id) {
        if (auto* parameter = parameters.getParameter (id))
            knobParameters[&knob] = parameter;
    };
    bindKnob (main.footer.inKnob.slider, "Input_Amp");
    bindKnob (main.footer.outKnob.slider, "Output_Amp");
    bindKnob (main.footer.mixKnob.slider, "Dry_Wet");
    for (int n = 0; n < numSlots; ++n)
    {
        for (const auto axis : bothAxes)
        {
            const auto ids = processor.parameterIds (axis);
            auto& controls = main.chainView.blocks[(size_t) n]->controls (axis);
            bindKnob (controls.knobs[0], ids.sequenceDivisions[n]);
            bindKnob (controls.knobs[1], ids.sequenceSteps[n]);
        }
    }

    juce::Desktop::getInstance().addFocusChangeListener (this);
    main.addComponentListener (this);
}

EditorKeyboard::~EditorKeyboard()
{
    main.removeComponentListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    for (auto* control : allControls())
        control->removeKeyListener (this);
}

//==============================================================================
std::vector<juce::Component*> EditorKeyboard::allControls() const
{
    std::vector<juce::Component*> order;
    auto& header = main.header;
    for (juce::Component* c : { (juce::Component*) header.prevButton.get(), (juce::Component*) &header.presetButton,
                                (juce::Component*) header.nextButton.get(), (juce::Component*) header.configButton.get(),
                                (juce::Component*) header.saveButton.get() })
        order.push_back (c);

    for (auto& line : main.picker.tiles)
        for (auto& tile : line)
            order.push_back (tile.get());

    for (size_t slot = 0; slot < main.chainView.blocks.size(); ++slot)
    {
        auto& block = *main.chainView.blocks[slot];
        auto& meta = *main.chainView.metas[slot];
        order.push_back (&block);
        // Each sequence tab is followed by its on/off toggle, as they sit side by side.
        order.push_back (meta.tabButtons[0].get());
        order.push_back (meta.tabButtons[1].get());
        order.push_back (meta.toggles[1].get());
        order.push_back (meta.tabButtons[2].get());
        order.push_back (meta.toggles[2].get());
        for (const auto axis : bothAxes)
        {
            auto& controls = block.controls (axis);
            for (juce::Component* c : { (juce::Component*) &controls.knobs[0], (juce::Component*) &controls.knobs[1],
                                        (juce::Component*) &controls.directionButton, (juce::Component*) &controls.randomButton })
                order.push_back (c);
        }
        order.push_back (meta.toggles[0].get()); // the effect name: bypass
    }

    auto& randomizer = main.footer.randomizerView;
    for (auto& button : randomizer.groupButtons)
        order.push_back (&button);
    for (auto& button : randomizer.slotButtons)
        order.push_back (&button);

    for (auto* knob : { &main.footer.inKnob, &main.footer.outKnob, &main.footer.mixKnob })
        order.push_back (&knob->slider);
    return order;
}

std::vector<juce::Component*> EditorKeyboard::focusOrder() const
{
    auto order = allControls();
    order.erase (std::remove_if (order.begin(), order.end(), [this] (auto* c) { return ! isReachable (c, main); }),
                 order.end());
    return order;
}

std::unique_ptr<juce::ComponentTraverser> EditorKeyboard::createTraverser()
{
    return std::make_unique<OrderedTraverser> (*this);
}

int EditorKeyboard::slotOf (const juce::Component* c) const
{
    for (size_t slot = 0; slot < main.chainView.blocks.size(); ++slot)
    {
        const juce::Component* block = main.chainView.blocks[slot].get();
        const juce::Component* meta = main.chainView.metas[slot].get();
        if (c == block || c == meta || block->isParentOf (c) || meta->isParentOf (c))
            return (int) slot;
    }
    return -1;
}

//==============================================================================
bool EditorKeyboard::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (origin == nullptr)
        return false;

    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();

    for (size_t slot = 0; slot < main.chainView.blocks.size(); ++slot)
    {
        auto& block = *main.chainView.blocks[slot];
        if (origin != &block)
            continue;

        const auto n = (int) slot;
        if (mods.isCommandDown() && (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey))
        {
            const auto to = n + (code == juce::KeyPress::leftKey ? -1 : 1);
            if (to >= 0 && to < (int) main.chainView.blocks.size())
            {
                moveSlot (n, to);
                main.chainView.blocks[(size_t) to]->grabKeyboardFocus();
            }
            return true;
        }
        if (isMenuKey (key))
            return openMenu (block);
        if (const auto axis = block.shownSequence())
            return stepKey (block, n, *axis, key);
        return padKey (block, n, key);
    }

    for (auto& line : main.picker.tiles)
    {
        for (auto& tile : line)
        {
            if (origin != tile.get())
                continue;
            if (isPressKey (key))
            {
                insertEffect (tile->getTypeIndex(), lastSlot);
                return true;
            }
            return isMenuKey (key) && openMenu (*tile);
        }
    }

    if (auto* knob = dynamic_cast<juce::Slider*> (origin); knob != nullptr && knobParameters.count (knob) > 0)
        return knobKey (*knob, key);

    if (auto* button = dynamic_cast<juce::Button*> (origin))
    {
        if (isPressKey (key))
        {
            button->triggerClick();
            return true;
        }
        if (isMenuKey (key))
            return openMenu (*button);
    }
    return false;
}

bool EditorKeyboard::keyStateChanged (bool isKeyDown, juce::Component* origin)
{
    return isKeyDown && origin != nullptr && juce::KeyPress::isKeyCurrentlyDown (contextMenuKey) && openMenu (*origin);
}

bool EditorKeyboard::openMenu (juce::Component& origin)
{
    auto& header = main.header;
    if (&origin == &header.presetButton || &origin == header.prevButton.get() || &origin == header.nextButton.get())
    {
        header.presetButton.triggerClick();
        return true;
    }
    if (&origin == header.configButton.get())
    {
        header.configButton->triggerClick();
        return true;
    }
    if (auto* tile = dynamic_cast<EffectMiniature*> (&origin))
    {
        tile->requestDescription();
        return true;
    }
    if (const auto slot = slotOf (&origin); slot >= 0)
    {
        main.chainView.blocks[(size_t) slot]->openContextMenu (false);
        return true;
    }
    return false;
}

bool EditorKeyboard::padKey (EffectBlockComponent& block, int slot, const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCommandDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        block.resetPad();
        return true;
    }

    // Arrows move the axis they point along; Page keys act on Y and Home/End on X, and Shift
    // turns those two over to the other axis.
    const auto shift = mods.isShiftDown();
    const auto arrow = shift ? fineStep : normalStep;
    auto x = juce::jlimit (0.0f, 1.0f, block.padValue (Axis::x)), y = juce::jlimit (0.0f, 1.0f, block.padValue (Axis::y));
    auto& pageAxis = shift ? x : y;
    auto& endAxis = shift ? y : x;

    if (code == juce::KeyPress::leftKey)
        x -= arrow;
    else if (code == juce::KeyPress::rightKey)
        x += arrow;
    else if (code == juce::KeyPress::upKey)
        y += arrow;
    else if (code == juce::KeyPress::downKey)
        y -= arrow;
    else if (code == juce::KeyPress::pageUpKey)
        pageAxis += pageStep;
    else if (code == juce::KeyPress::pageDownKey)
        pageAxis -= pageStep;
    else if (code == juce::KeyPress::homeKey)
        endAxis = 0.0f;
    else if (code == juce::KeyPress::endKey)
        endAxis = 1.0f;
    else
        return false;

    setPad (slot, x, y);
    return true;
}

bool EditorKeyboard::stepKey (EffectBlockComponent& block, int slot, Axis axis, const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCommandDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();
    auto& selected = selectedSteps[(size_t) slot];
    const auto last = EffectBlockComponent::numSteps - 1;

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::homeKey
        || code == juce::KeyPress::endKey)
    {
        selected = code == juce::KeyPress::homeKey  ? 0
                   : code == juce::KeyPress::endKey ? last
                                                    : juce::jlimit (0, last, selected + (code == juce::KeyPress::leftKey ? -1 : 1));
        if (onFocusChanged != nullptr)
            onFocusChanged();
        return true;
    }

    const auto value = block.steps (axis)[(size_t) selected];
    const auto arrow = mods.isShiftDown() ? fineStep : normalStep;
    const auto character = key.getTextCharacter();

    if (code == juce::KeyPress::upKey)
        setStep (slot, axis, selected, value + arrow);
    else if (code == juce::KeyPress::downKey)
        setStep (slot, axis, selected, value - arrow);
    else if (code == juce::KeyPress::pageUpKey)
        setStep (slot, axis, selected, value + pageStep);
    else if (code == juce::KeyPress::pageDownKey)
        setStep (slot, axis, selected, value - pageStep);
    else if (character >= '0' && character <= '9')
        setStep (slot, axis, selected, (float) (character - '0') * 0.1f);
    else
        return false;
    return true;
}

bool EditorKeyboard::knobKey (juce::Slider& knob, const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCommandDown() || mods.isAltDown())
        return false;

    auto* parameter = knobParameters.at (&knob);
    const auto& range = parameter->getNormalisableRange();
    const auto span = (double) (range.end - range.start);
    const auto current = (double) parameter->getValue();
    const auto code = key.getKeyCode();

    // A parameter of few values (rate, length) moves one value per arrow; a fine one (the gains,
    // the mix) 1 % of the knob's travel, 0.1 % with Shift. Page keys move 10 %.
    const auto stepped = range.interval > 0.0f && (double) range.interval * 100.0 > span;
    const auto arrow = stepped ? (double) range.interval / span : (mods.isShiftDown() ? 0.001 : 0.01);
    const auto page = juce::jmax (arrow, 0.1);

    double normalised;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        normalised = current + arrow;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        normalised = current - arrow;
    else if (code == juce::KeyPress::pageUpKey)
        normalised = current + page;
    else if (code == juce::KeyPress::pageDownKey)
        normalised = current - page;
    else if (code == juce::KeyPress::homeKey)
        normalised = 0.0;
    else if (code == juce::KeyPress::endKey)
        normalised = 1.0;
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        normalised = parameter->getDefaultValue();
    else
        return false;

    const auto target = parameter->convertFrom0to1 ((float) juce::jlimit (0.0, 1.0, normalised));
    setKnob (knob, target);
    return true;
}

//==============================================================================
void EditorKeyboard::setPad (int slot, float x, float y)
{
    main.chainView.blocks[(size_t) slot]->placePad (x, y);
}

void EditorKeyboard::setStep (int slot, Axis axis, int step, float value)
{
    main.chainView.blocks[(size_t) slot]->setStep (axis, step, value);
}

void EditorKeyboard::setKnob (juce::Slider& knob, double value)
{
    auto* parameter = knobParameters.at (&knob);
    const auto& range = parameter->getNormalisableRange();
    const auto legal = range.snapToLegalValue (juce::jlimit (range.start, range.end, (float) value));

    // The gesture makes the edit, as a knob's drag does.
    ParameterGesture::setAsOne (*parameter, parameter->convertTo0to1 (legal));
}

void EditorKeyboard::insertEffect (int type, int slot)
{
    main.chainView.blocks[(size_t) slot]->drop (type, nullptr);
}

void EditorKeyboard::moveSlot (int from, int to)
{
    main.chainView.blocks[(size_t) to]->drop (EffectBlockComponent::slotDragDescription,
                                              main.chainView.blocks[(size_t) from].get());
}

//==============================================================================
void EditorKeyboard::globalFocusChanged (juce::Component* focused)
{
    if (const auto slot = slotOf (focused); slot >= 0)
        lastSlot = slot;
    takeFocusFromWindow();
    if (onFocusChanged != nullptr)
        onFocusChanged();
}

void EditorKeyboard::componentParentHierarchyChanged (juce::Component&)
{
    takeFocusFromWindow();
}

void EditorKeyboard::componentVisibilityChanged (juce::Component&)
{
    takeFocusFromWindow();
}

void EditorKeyboard::takeFocusFromWindow()
{
    // A window that becomes active gives the keyboard to its top component (JUCE's window, a
    // host's frame), and a click anywhere in it brings that window to the front with the focus.
    // From there Tab finds no control and no key reaches the editor: the editor takes the keyboard
    // on, so Tab, the shortcuts and the controls' keys work whatever was clicked and wherever the
    // pointer rests. The editor itself keeps no key a host needs (the space bar goes on up).
    // Focus outside the editor's ancestors, in a host window the user moved to, is left alone.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && focused != &main && focused->isParentOf (&main) && main.isShowing())
        main.grabKeyboardFocus();
}

} // namespace Braidmix
