#include "EditorFactory.h"

#include <atomic>

namespace Braidmix
{

namespace
{
    // Atomic because a host may ask for a window on another thread than the one that made the
    // plug-in; the maker itself is a plain function installed once.
    std::atomic<EditorMaker> editorMaker { nullptr };
} // namespace

void installEditorMaker (EditorMaker maker) noexcept
{
    editorMaker.store (maker);
}

juce::AudioProcessorEditor* createBraidmixEditor (BraidmixAudioProcessor& processor)
{
    const auto maker = editorMaker.load();
    return maker != nullptr ? maker (processor) : nullptr;
}

} // namespace Braidmix
