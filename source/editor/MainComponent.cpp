#include "MainComponent.h"

namespace Braidmix
{

MainComponent::MainComponent (BraidmixAudioProcessor& p)
    : processor (p), footer (p.scope()), chainController (chainView, p), presetsController (p, header), footerAttachments (p.parameterState(), footer), randomizerController (p, chainController, footer.randomizerView), configMenuController (p, *header.configButton), history (p, chainView, chainController), accessControls (describeControls()), keyboard (*this, accessControls, p), accessibility (accessControls, keyboard)
{
    // Menus, tooltips and bubbles open as their own windows: they find the look as the default.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel.get());
    setLookAndFeel (&lookAndFeel.get());

    addAndMakeVisible (picker);
    addAndMakeVisible (chainView);
    addAndMakeVisible (header);
    addAndMakeVisible (footer);

    randomizerController.loadSlotLocks();

    chainController.onEditStarted = randomizerController.onEditStarted = [this] { history.beginEdit(); };
    chainController.onEditEnded = randomizerController.onEditEnded = [this] { history.endEdit(); };
    presetsController.runAsOneEdit = configMenuController.runAsOneEdit = [this] (const std::function<void()>& change) {
        changeAsOneEdit (change);
    };
    setWantsKeyboardFocus (true);
    addMouseListener (this, true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    addChildComponent (focusRing);
    keyboard.onFocusChanged = [this] { focusRing.follow (*this, keyboard); };

    presetGeneration = processor.stateGeneration();
    lastSound = history.presetSound;
    updatePresetName();

    lastProcessedBlocks = processor.processedBlocks();
    footer.getScope().setRepaintRate (scopeFrameRateHz);

    startTimer (timerPeriodMs);
}

MainComponent::~MainComponent()
{
    stopTimer();
    removeMouseListener (this);
    keyboard.onFocusChanged = nullptr;
    // Without the focus, removing the focused control below asks no traverser for a successor
    // while the keyboard helper is already gone.
    giveAwayKeyboardFocus();
    chainController.onEditStarted = chainController.onEditEnded = nullptr;
    randomizerController.onEditStarted = randomizerController.onEditEnded = nullptr;
    presetsController.runAsOneEdit = configMenuController.runAsOneEdit = nullptr;
    randomizerController.storeSlotLocks();
    setLookAndFeel (nullptr);

    // The last editor to close takes the look off the desktop before the look goes away.
    if (lookAndFeel.getReferenceCount() == 1 && &juce::Desktop::getInstance().getDefaultLookAndFeel() == &lookAndFeel.get())
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}

EditorControls MainComponent::describeControls()
{
    return { header.controlsForAccess(), picker.controlsForAccess(), chainView.controlsForAccess(), footer.controlsForAccess() };
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void MainComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    header.setBounds (0, 0, w, headerHeight);
    picker.setBounds (0, headerHeight + gap, juce::jmax (0, w), pickerHeight);
    const auto chainTop = picker.getBottom() + gap;
    chainView.setBounds (0, chainTop, w, juce::jmax (0, juce::jmax (0, h - chainTop) - (footerHeight + gap)));
    footer.setBounds (0, h - footerHeight, w, footerHeight);
}

void MainComponent::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Frames stopped (the window was hidden or taken off the screen): back to the timer's pace.
    if (isPacedByFrames() && now - lastFrameMs > 2 * timerPeriodMs)
        startTimer (timerPeriodMs);
    refresh (now);
}

void MainComponent::onFrame()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    lastFrameMs = now;
    if (! isPacedByFrames())
        startTimer (frameWatchPeriodMs);

    // The first frame one period after the last refresh: every third at 60 Hz, every fifth at
    // 100 Hz. The margin keeps a frame that arrives a little early from waiting a whole frame more.
    constexpr double earlyMarginMs = 4.0;
    if (now - lastRefreshMs >= timerPeriodMs - earlyMarginMs)
        refresh (now);
}

void MainComponent::refresh (double nowMs)
{
    lastRefreshMs = nowMs;
    // A program change that waited for the editor is the editor's load: one undo step.
    if (processor.pendingProgramChange())
        changeAsOneEdit ([this] { processor.applyPendingProgramChange(); });
    processor.ccMapper().deliverRandomizerTrigger();
    chainController.update();
    updatePresetName();
    randomizerController.updateSlotColours();
    updateScope();
    keyboard.takeFocusFromWindow();
    accessibility.refresh (nowMs);
    focusRing.follow (*this, keyboard);
    repaintUncoveredAreas();
}

void MainComponent::repaintUncoveredAreas()
{
    // An X server without a compositor may leave a closed menu's picture on the editor until
    // something repaints there: what a menu covered and no longer does is drawn again.
    auto* top = getTopLevelComponent();
    if (top == nullptr || ! top->isOnDesktop())
        return;

    juce::RectangleList<int> covering;
    auto& desktop = juce::Desktop::getInstance();
    const auto editorArea = top->getScreenBounds();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        // Menus and other passing windows only: a dialog or another plug-in's window is not ours
        // to follow.
        auto* window = desktop.getComponent (i);
        auto* peer = window->getPeer();
        if (window != top && window->isVisible() && peer != nullptr
            && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
            covering.addWithoutMerging (window->getScreenBounds().getIntersection (editorArea));
    }

    for (const auto& area : coveringWindows)
        if (! covering.containsRectangle (area))
            top->repaint (top->getLocalArea (nullptr, area));
    coveringWindows.swapWith (covering);
}

void MainComponent::updateScope()
{
    // The scope redraws itself at its frame rate whether or not anything arrives: let it run only
    // while blocks are processed, and draw its last picture once when they stop.
    const auto blocks = processor.processedBlocks();
    const auto moving = blocks != lastProcessedBlocks;
    lastProcessedBlocks = blocks;

    if (moving != scopeMoving)
    {
        scopeMoving = moving;
        footer.getScope().setRepaintRate (moving ? scopeFrameRateHz : 0);
        footer.getScope().repaint();
    }
}

void MainComponent::changeAsOneEdit (const std::function<void()>& change)
{
    history.beginEdit();
    change();
    chainController.update(); // the blocks take the new steps and view modes
    takeLoadedPreset (SoundState::of (processor));
    history.endEdit();
}

bool MainComponent::takeLoadedPreset (const SoundState& sound)
{
    // A load or a save: what plays now is the preset.
    const auto generation = processor.stateGeneration();
    if (generation == presetGeneration)
        return false;
    presetGeneration = generation;
    history.presetSound = sound;
    return true;
}

void MainComponent::updatePresetName()
{
    // After the chain's update, so that step edits are in the processor's rows.
    const auto sound = SoundState::of (processor);
    // The editor's own loads are undo steps (changeAsOneEdit); a state the host restores that
    // changes the sound ends the history, whose steps belong to the sound before it. A save keeps it.
    if (takeLoadedPreset (sound) && ! (sound == lastSound))
        history.clear();
    lastSound = sound;

    modified = ! (sound == history.presetSound);
    header.presetLabel.setText (processor.presetName() + (modified ? modifiedMark : ""), juce::sendNotification);
}

bool MainComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey && chainController.cancelLearning())
        return true;
    return history.handleKey (key);
}

void MainComponent::mouseDown (const juce::MouseEvent&)
{
    chainController.cancelLearning();
}

std::unique_ptr<juce::ComponentTraverser> MainComponent::createKeyboardFocusTraverser()
{
    return keyboard.createTraverser();
}

} // namespace Braidmix
