#pragma once

#include "ClapAbi.h"
#include "ClapHostMainLoop.h"
#include "core/BraidmixAudioProcessor.h"

#include <memory>

namespace Braidmix::clapformat
{

/**
    The editor embedded in the host's window (X11 on Linux, Win32 on Windows), for the gui
    extension. Sizes the host sees are physical pixels: the editor's own size times the host's
    scale. Every size keeps the 980:600 design ratio and the editor's minimum size. Main thread.
*/
class ClapEditorHost final : private juce::ComponentListener
{
public:
    ClapEditorHost (BraidmixAudioProcessor& processor, const clap_host_t& host, const ClapHostMainLoop& mainLoop);
    ~ClapEditorHost() override;

    static const char* nativeApi() noexcept;

    bool isApiSupported (const char* api, bool isFloating) const;
    bool create (const char* api, bool isFloating);
    void destroy();
    bool setScale (double scale);
    bool getSize (uint32_t& width, uint32_t& height) const;
    bool getResizeHints (clap_gui_resize_hints_t& hints) const;
    bool adjustSize (uint32_t& width, uint32_t& height) const;
    bool setSize (uint32_t width, uint32_t height);
    bool setParent (const clap_window_t& window);
    bool show();
    bool hide();

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    /** The editor size (logical pixels) for a physical size, on the design ratio and within limits. */
    juce::Rectangle<int> logicalBoundsFor (uint32_t width, uint32_t height) const;

    BraidmixAudioProcessor& processor;
    const clap_host_t& host;
    const ClapHostMainLoop& mainLoop;
    const clap_host_gui_t* hostGui = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double scale = 1.0;
    bool settingSize = false;
};

} // namespace Braidmix::clapformat
