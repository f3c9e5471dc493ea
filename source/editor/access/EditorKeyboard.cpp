/*
 * Gives the editor's controls their keyboard behaviour. It makes each control focusable without
 * letting a click take focus, listens for keys on all of them, and dispatches each press by where
 * it came from: a slot's block, an effect tile, a knob bound to a parameter, or a button. Edits
 * end in setPad, setStep, setKnob, insertEffect and moveSlot, which EditorAccessibility's setters
 * and tile actions also call. It tracks the slot last focused and each slot's selected step. After
 * focus changes or the editor's moves between windows, it pulls the keyboard focus back from an
 * ancestor window onto the editor.
 */
#include "EditorKeyboard.h"

#include "KeyboardTraverser.h"

#include "core/ParameterGesture.h"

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

    // Steps in the 0 to 1 range of pads and steps: an arrow with Shift moves fineStep, an arrow
    // alone normalStep, and a Page key pageStep.
    constexpr float fineStep = 0.001f, normalStep = 0.01f, pageStep = 0.1f;

    // Shift+F10 opens a menu; with Command or Alt also held, the key is not taken as the menu key.
    bool isMenuKey (const juce::KeyPress& key)
    {
        return key.getKeyCode() == juce::KeyPress::F10Key && key.getModifiers().isShiftDown()
               && ! key.getModifiers().isCommandDown() && ! key.getModifiers().isAltDown();
    }

    // Space or Return without Command or Alt, so shortcuts that use those keys pass through
    // unhandled.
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
        // True only when the walk reached top; a component outside the editor gives false, as does
        // one with a hidden or disabled parent below top.
        return c == &top;
    }
} // namespace

EditorKeyboard::EditorKeyboard (juce::Component& e, const EditorControls& c, BraidmixAudioProcessor& p)
    : editor (e), controls (c), processor (p)
{
    for (auto* control : allControls())
    {
        control->setWantsKeyboardFocus (true);
        // A click keeps the focus where it was: the mouse works as before and draws no ring.
        control->setMouseClickGrabsKeyboardFocus (false);
        // One listener serves every control; keyPressed tells them apart by the origin it
        // receives.
        control->addKeyListener (this);
    }

    auto& parameters = processor.parameterState();
    // Only knobs whose parameter ID is found get bound; an unbound knob skips keyPressed's knob
    // case.
    auto bindKnob = [&] (juce::Slider& knob, const juce::String& id) {
        if (auto* parameter = parameters.getParameter (id))
            knobParameters[&knob] = parameter;
    };
    bindKnob (*controls.footer.input, "Input_Amp");
    bindKnob (*controls.footer.output, "Output_Amp");
    bindKnob (*controls.footer.mix, "Dry_Wet");
    for (int n = 0; n < numSlots; ++n)
    {
        for (const auto axis : bothAxes)
        {
            // The rate and length of each slot's two sequences bind to the IDs at index n for that
            // axis.
            const auto ids = processor.parameterIds (axis);
            const auto& sequence = controls.slots[(size_t) n].sequences[axis];
            bindKnob (*sequence.rate, ids.sequenceDivisions[n]);
            bindKnob (*sequence.length, ids.sequenceSteps[n]);
        }
    }

    // Registered after every control already has its listener.
    juce::Desktop::getInstance().addFocusChangeListener (this);
    editor.addComponentListener (this);
}

EditorKeyboard::~EditorKeyboard()
{
    // Removed in the reverse of the constructor's order.
    editor.removeComponentListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    for (auto* control : allControls())
        control->removeKeyListener (this);
}

//==============================================================================
std::vector<juce::Component*> EditorKeyboard::allControls() const
{
    // Builds the fixed reading order: the header, the tiles, each slot's block and strip controls,
    // then the footer. The constructor and destructor use it as the full control list, and
    // focusOrder filters it.
    std::vector<juce::Component*> order;
    const auto& header = controls.header;
    for (juce::Component* c : { (juce::Component*) header.previous, (juce::Component*) header.preset,
                                (juce::Component*) header.next, (juce::Component*) header.config, (juce::Component*) header.save })
        order.push_back (c);

    for (auto* tile : controls.tiles)
        order.push_back (&tile->asComponent());

    for (const auto& slot : controls.slots)
    {
        order.push_back (&slot.block->asComponent());
        // Each sequence tab is followed by its on/off toggle, as they sit side by side.
        order.push_back (slot.tabs[0]);
        order.push_back (slot.tabs[1]);
        order.push_back (slot.sequenceToggles[Axis::x]);
        order.push_back (slot.tabs[2]);
        order.push_back (slot.sequenceToggles[Axis::y]);
        for (const auto axis : bothAxes)
        {
            const auto& sequence = slot.sequences[axis];
            for (juce::Component* c : { (juce::Component*) sequence.rate, (juce::Component*) sequence.length,
                                        (juce::Component*) sequence.direction, (juce::Component*) sequence.random })
                order.push_back (c);
        }
        order.push_back (slot.bypass); // the effect name: bypass
    }

    const auto& footer = controls.footer;
    for (auto* button : footer.randomizerGroups)
        order.push_back (button);
    for (auto* button : footer.randomizerSlots)
        order.push_back (button);

    for (auto* knob : { footer.input, footer.output, footer.mix })
        order.push_back (knob);
    return order;
}

std::vector<juce::Component*> EditorKeyboard::focusOrder() const
{
    // Drops controls that are hidden or disabled, or that sit under a hidden or disabled parent
    // inside the editor.
    auto order = allControls();
    order.erase (std::remove_if (order.begin(), order.end(), [this] (auto* c) { return ! isReachable (c, editor); }),
                 order.end());
    return order;
}

std::unique_ptr<juce::ComponentTraverser> EditorKeyboard::createTraverser()
{
    return std::make_unique<KeyboardTraverser> (*this);
}

// Finds the slot whose block or strip is c or contains it. Returns -1 for anything outside every
// slot, which leaves lastSlot unchanged and opens no block menu.
int EditorKeyboard::slotOf (const juce::Component* c) const
{
    for (size_t slot = 0; slot < controls.slots.size(); ++slot)
    {
        const juce::Component* block = &controls.slots[slot].block->asComponent();
        const juce::Component* strip = controls.slots[slot].strip;
        if (c == block || c == strip || block->isParentOf (c) || strip->isParentOf (c))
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

    // Blocks come first. A key from a block goes to slot moving, the menu, or the step or pad keys
    // of the view shown.
    for (size_t slot = 0; slot < controls.slots.size(); ++slot)
    {
        auto& block = *controls.slots[slot].block;
        if (origin != &block.asComponent())
            continue;

        const auto n = (int) slot;
        // Command+Left/Right moves the effect one slot over and moves focus with it. At an end the
        // key is still consumed and nothing moves: from slot 0, Command+Left gives to = -1.
        if (mods.isCommandDown() && (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey))
        {
            const auto to = n + (code == juce::KeyPress::leftKey ? -1 : 1);
            if (to >= 0 && to < (int) controls.slots.size())
            {
                moveSlot (n, to);
                this->block (to).asComponent().grabKeyboardFocus();
            }
            return true;
        }
        if (isMenuKey (key))
            return openMenu (block.asComponent());
        // A shown sequence means step view, so the keys select and edit steps instead of moving
        // the pad.
        if (const auto axis = block.shownSequence())
            return stepKey (block, n, *axis, key);
        return padKey (block, n, key);
    }

    for (auto* tile : controls.tiles)
    {
        if (origin != &tile->asComponent())
            continue;
        // Space or Return inserts the tile's effect into the slot last focused, the same action as
        // an assistive press. Of the other keys, only the menu key is handled.
        if (isPressKey (key))
        {
            insertEffect (tile->getTypeIndex(), lastSlot);
            return true;
        }
        return isMenuKey (key) && openMenu (tile->asComponent());
    }

    // Only knobs bound in the constructor are handled here; other sliders fall through to the
    // button check and get false.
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
    // The context-menu key comes only as a key-state change. On any key-down this checks whether
    // that key is held, then opens the menu for the component it came from.
    return isKeyDown && origin != nullptr && juce::KeyPress::isKeyCurrentlyDown (contextMenuKey) && openMenu (*origin);
}

bool EditorKeyboard::openMenu (juce::Component& origin)
{
    const auto& header = controls.header;
    // Previous, next and the preset button all open the same preset menu, by clicking the preset
    // button.
    if (&origin == header.preset || &origin == header.previous || &origin == header.next)
    {
        header.preset->triggerClick();
        return true;
    }
    if (&origin == header.config)
    {
        header.config->triggerClick();
        return true;
    }
    if (auto* tile = dynamic_cast<AccessibleTile*> (&origin))
    {
        tile->requestDescription();
        return true;
    }
    // Any component inside a slot's block or strip, such as a tab, toggle or sequence control,
    // opens that slot's block menu.
    if (const auto slot = slotOf (&origin); slot >= 0)
    {
        block (slot).openContextMenu (false);
        return true;
    }
    return false;
}

bool EditorKeyboard::padKey (AccessibleBlock& block, int slot, const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Combinations with Command or Alt are not handled here.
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
    // Starting from clamped values means a pad held outside 0 to 1 moves from the nearest edge.
    auto x = juce::jlimit (0.0f, 1.0f, block.padValue (Axis::x)), y = juce::jlimit (0.0f, 1.0f, block.padValue (Axis::y));
    // These references choose which local the Page and Home/End keys change. PageUp adds 0.1 to y
    // and Shift+PageUp adds it to x; Home sets x to 0 and Shift+Home sets y to 0.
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

bool EditorKeyboard::stepKey (AccessibleBlock& block, int slot, Axis axis, const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCommandDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();
    // One selected step per slot, shared by both axes, so switching between the X and Y rows keeps
    // the same position.
    auto& selected = selectedSteps[(size_t) slot];
    const auto last = numStepsMax - 1;

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::homeKey
        || code == juce::KeyPress::endKey)
    {
        // jlimit holds the index in 0 to numStepsMax - 1: Left at step 0 or Right at the last step
        // stays put.
        selected = code == juce::KeyPress::homeKey  ? 0
                   : code == juce::KeyPress::endKey ? last
                                                    : juce::jlimit (0, last, selected + (code == juce::KeyPress::leftKey ? -1 : 1));
        // Selecting a step moves no component focus, so the focus callback is called here so that
        // whatever it updates also follows the step selection.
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

    // at() finds the knob, because keyPressed calls this only for knobs in knobParameters.
    auto* parameter = knobParameters.at (&knob);
    const auto& range = parameter->getNormalisableRange();
    const auto span = (double) (range.end - range.start);
    const auto current = (double) parameter->getValue();
    const auto code = key.getKeyCode();

    // A parameter of few values (rate, length) moves one value per arrow; a fine one (the gains,
    // the mix) 1 % of the knob's travel, 0.1 % with Shift. Page keys move 10 %.
    const auto stepped = range.interval > 0.0f && (double) range.interval * 100.0 > span;
    const auto arrow = stepped ? (double) range.interval / span : (mods.isShiftDown() ? 0.001 : 0.01);
    // Page is never smaller than one arrow, so a parameter whose single value spans more than 10 %
    // of the range still moves one value per Page key.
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

    // The result is clamped in normalised units before conversion; setKnob then clamps and snaps
    // it again in the parameter's own units.
    const auto target = parameter->convertFrom0to1 ((float) juce::jlimit (0.0, 1.0, normalised));
    setKnob (knob, target);
    return true;
}

//==============================================================================
void EditorKeyboard::setPad (int slot, float x, float y)
{
    // Every pad edit from keys or from assistive technology ends here, in the block's placePad.
    block (slot).placePad (x, y);
}

void EditorKeyboard::setStep (int slot, Axis axis, int step, float value)
{
    block (slot).setStep (axis, step, value);
}

void EditorKeyboard::setKnob (juce::Slider& knob, double value)
{
    auto* parameter = knobParameters.at (&knob);
    const auto& range = parameter->getNormalisableRange();
    // Clamped to the range, then snapped to the interval, then converted back to 0 to 1 for the
    // gesture. Example: for a range from 1 with interval 1, 4.6 becomes 5.
    const auto legal = range.snapToLegalValue (juce::jlimit (range.start, range.end, (float) value));

    // The gesture makes the edit, as a knob's drag does.
    ParameterGesture::setAsOne (*parameter, parameter->convertTo0to1 (legal));
}

void EditorKeyboard::insertEffect (int type, int slot)
{
    block (slot).insertEffect (type);
}

void EditorKeyboard::moveSlot (int from, int to)
{
    // The block at to takes the slot's content from the block at from.
    block (to).takeSlotFrom (block (from));
}

//==============================================================================
void EditorKeyboard::globalFocusChanged (juce::Component* focused)
{
    // Only focus inside a slot updates lastSlot, so focusing a tile or a header control keeps the
    // slot that tiles insert into.
    if (const auto slot = slotOf (focused); slot >= 0)
        lastSlot = slot;
    // Runs on every focus change, so focus landing on an ancestor window moves back to the editor
    // at once.
    takeFocusFromWindow();
    if (onFocusChanged != nullptr)
        onFocusChanged();
}

void EditorKeyboard::componentParentHierarchyChanged (juce::Component&)
{
    // Attaching the editor to a new window can leave the focus on that window; this moves it to
    // the editor.
    takeFocusFromWindow();
}

void EditorKeyboard::componentVisibilityChanged (juce::Component&)
{
    // Showing or hiding the editor can leave the focus on its window; this moves it to the editor.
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
    // Only focus held by an ancestor of the editor is moved, and only while the editor is showing.
    // Focus on the editor, inside it, or anywhere else is left alone.
    if (focused != nullptr && focused != &editor && focused->isParentOf (&editor) && editor.isShowing())
        editor.grabKeyboardFocus();
}

} // namespace Braidmix
