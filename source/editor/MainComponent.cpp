#include "MainComponent.h"

namespace Braidmix
{

MainComponent::MainComponent (BraidmixAudioProcessor& p)
    : processor (p), footer (p.outputVisualiser), chainController (chainView, p), presetsController (p, header), footerAttachments (p.parameters, footer), randomizerController (p, chainController, footer.randomizerView), configMenuController (p, *header.configButton), history (p, chainView, chainController), keyboard (*this, p), accessibility (*this, keyboard)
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
    for (auto* knob : { &footer.inKnob.slider, &footer.outKnob.slider, &footer.mixKnob.slider })
        history.watchKnob (*knob);
    for (auto& block : chainView.blocks)
        for (auto* controls : { &block->xControls, &block->yControls })
            for (auto& knob : controls->knobs)
                history.watchKnob (knob);
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    addChildComponent (focusRing);
    keyboard.onFocusChanged = [this] { focusRing.follow (*this, keyboard); };

    presetGeneration = processor.stateGeneration.load();
    presetSound = lastSound = SoundState::of (processor);
    updatePresetName();

    lastProcessedBlocks = processor.processedBlocks.load();
    footer.getScope().setRepaintRate (scopeFrameRateHz);

    startTimer (timerPeriodMs);
}

MainComponent::~MainComponent()
{
    stopTimer();
    keyboard.onFocusChanged = nullptr;
    // Without the focus, removing the focused control below asks no traverser for a successor
    // while the keyboard helper is already gone.
    giveAwayKeyboardFocus();
    chainController.onEditStarted = chainController.onEditEnded = nullptr;
    randomizerController.onEditStarted = randomizerController.onEditEnded = nullptr;
    randomizerController.storeSlotLocks();
    setLookAndFeel (nullptr);

    // The last editor to close takes the look off the desktop before the look goes away.
    if (lookAndFeel.getReferenceCount() == 1 && &juce::Desktop::getInstance().getDefaultLookAndFeel() == &lookAndFeel.get())
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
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
    processor.applyPendingProgramChange();
    processor.ccMapper.deliverRandomizerTrigger();
    chainController.update();
    updatePresetName();
    randomizerController.updateSlotColours();
    updateScope();
    keyboard.takeFocusWhenShown();
    accessibility.refresh (nowMs);
    focusRing.follow (*this, keyboard);
}

void MainComponent::updateScope()
{
    // The scope redraws itself at its frame rate whether or not anything arrives: let it run only
    // while blocks are processed, and draw its last picture once when they stop.
    const auto blocks = processor.processedBlocks.load();
    const auto moving = blocks != lastProcessedBlocks;
    lastProcessedBlocks = blocks;

    if (moving != scopeMoving)
    {
        scopeMoving = moving;
        footer.getScope().setRepaintRate (moving ? scopeFrameRateHz : 0);
        footer.getScope().repaint();
    }
}

void MainComponent::updatePresetName()
{
    // After the chain's update, so that step edits are in the processor's rows.
    const auto sound = SoundState::of (processor);
    if (const auto generation = processor.stateGeneration.load(); generation != presetGeneration)
    {
        // A load or a save: what plays now is the preset. A load that changed the sound ends the
        // undo history, whose steps belong to the sound before it; a save keeps it.
        presetGeneration = generation;
        presetSound = sound;
        if (! (sound == lastSound))
            history.clear();
    }
    lastSound = sound;

    modified = ! (sound == presetSound);
    header.presetLabel.setText (processor.presetName.get() + (modified ? modifiedMark : ""), juce::sendNotification);
}

bool MainComponent::keyPressed (const juce::KeyPress& key)
{
    return history.handleKey (key);
}

std::unique_ptr<juce::ComponentTraverser> MainComponent::createKeyboardFocusTraverser()
{
    return keyboard.createTraverser();
}

} // namespace Braidmix
