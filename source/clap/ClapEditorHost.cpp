/*
 * Embeds the processor's editor in a native window the host supplies, and converts between the
 * host's physical pixel sizes and the editor's logical sizes using the host's scale. create builds
 * the editor and starts listening to it. setParent attaches it to the host window and shows it.
 * destroy undoes both in reverse order and then runs any pending JUCE messages. adjustSize and
 * setSize both go through logicalBoundsFor, so the size a host is told to adjust to is the size
 * setSize produces. The settingSize flag separates host-driven resizes from the editor's own, and
 * only the editor's own are sent back through request_resize.
 */
#include "ClapEditorHost.h"

#include "editor/MainComponent.h"

#include <cmath>
#include <cstring>

namespace Braidmix::clapformat
{

namespace
{
    constexpr int designWidth = MainComponent::designWidth;
    constexpr int designHeight = MainComponent::designHeight;

    // Rounds to the nearest pixel, with halves rounded away from zero: at scale 1.5, a logical
    // width of 980 becomes 1470 and 981 becomes 1472.
    uint32_t toPhysical (int logical, double scale) { return (uint32_t) std::lround (logical * scale); }
} // namespace

ClapEditorHost::ClapEditorHost (BraidmixAudioProcessor& p, const clap_host_t& h, const ClapHostMainLoop& loop)
    : processor (p), host (h), mainLoop (loop)
{
    // Looked up once. If the host offers no gui extension, this stays null and the editor's own
    // resizes are never forwarded.
    if (host.get_extension != nullptr)
        hostGui = static_cast<const clap_host_gui_t*> (host.get_extension (&host, CLAP_EXT_GUI));
}

ClapEditorHost::~ClapEditorHost() { destroy(); }

// Returns nullptr on platforms other than Windows and Linux/BSD. isApiSupported and the gui
// extension's preferred-api query then both answer no.
const char* ClapEditorHost::nativeApi() noexcept
{
#if JUCE_WINDOWS
    return CLAP_WINDOW_API_WIN32;
#elif JUCE_LINUX || JUCE_BSD
    return CLAP_WINDOW_API_X11;
#else
    return nullptr;
#endif
}

bool ClapEditorHost::isApiSupported (const char* api, bool isFloating) const
{
    // Embedded only; on Linux only where the host runs JUCE's message loop for us.
    return api != nullptr && nativeApi() != nullptr && std::strcmp (api, nativeApi()) == 0 && ! isFloating
           && mainLoop.isDriven();
}

bool ClapEditorHost::create (const char* api, bool isFloating)
{
    // A second create while an editor exists fails instead of replacing it.
    if (editor != nullptr || ! isApiSupported (api, isFloating))
        return false;

    // From here on this object holds the editor until destroy or destruction.
    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return false;

    // The current scale is applied now, because setScale may have been called before any editor
    // existed.
    editor->setScaleFactor ((float) scale);
    editor->addComponentListener (this);
    return true;
}

void ClapEditorHost::destroy()
{
    if (editor == nullptr)
        return;

    // The listener is removed before the editor is hidden and detached, so no callback reaches
    // this object during teardown.
    editor->removeComponentListener (this);
    editor->setVisible (false);
    editor->removeFromDesktop();
    editor.reset();
    // Messages posted by the editor's teardown run now instead of waiting for the next timer tick.
    // This happens on Linux; elsewhere the call does nothing.
    ClapHostMainLoop::dispatchPending();
}

bool ClapEditorHost::setScale (double newScale)
{
    // The negated form also rejects NaN, which fails both comparisons. Accepted scales lie in (0,
    // 16].
    if (! (newScale > 0.0 && newScale <= 16.0))
        return false;
    scale = newScale;
    if (editor != nullptr)
        editor->setScaleFactor ((float) scale);
    return true;
}

bool ClapEditorHost::getSize (uint32_t& width, uint32_t& height) const
{
    if (editor == nullptr)
        return false;
    // Reports the editor's current size in physical pixels, for example 980 x 600 logical at scale
    // 2 gives 1960 x 1200.
    width = toPhysical (editor->getWidth(), scale);
    height = toPhysical (editor->getHeight(), scale);
    return true;
}

bool ClapEditorHost::getResizeHints (clap_gui_resize_hints_t& hints) const
{
    hints.can_resize_horizontally = true;
    hints.can_resize_vertically = true;
    // The ratio given to the host is the design size, the same ratio logicalBoundsFor keeps.
    hints.preserve_aspect_ratio = true;
    hints.aspect_ratio_width = (uint32_t) designWidth;
    hints.aspect_ratio_height = (uint32_t) designHeight;
    return true;
}

juce::Rectangle<int> ClapEditorHost::logicalBoundsFor (uint32_t width, uint32_t height) const
{
    // Default width limits are a quarter to eight times the design width. If the editor has a
    // constrainer, its minimum width raises the lower limit, and so does its minimum height
    // converted to a width on the design ratio. Its maximum width lowers the upper limit.
    auto minimumWidth = designWidth / 4;
    auto maximumWidth = designWidth * 8;
    if (editor != nullptr)
        if (auto* constrainer = editor->getConstrainer())
        {
            // For example, on the 980:600 design a minimum height of 300 gives ceil(300 * 980 /
            // 600) = 490 as a minimum width.
            minimumWidth = std::max ({ minimumWidth, constrainer->getMinimumWidth(),
                                       (int) std::ceil (constrainer->getMinimumHeight() * designWidth
                                                        / (double) designHeight) });
            maximumWidth = std::min (maximumWidth, constrainer->getMaximumWidth());
        }

    // The largest editor of the design ratio that fits the size offered, within the limits.
    const auto fitWidth = std::min ((double) width / scale, (double) height / scale * designWidth / designHeight);
    // The std::max keeps jlimit's bounds ordered when a constrainer's maximum falls below the
    // minimum; the minimum then wins.
    const auto w = juce::jlimit (minimumWidth, std::max (minimumWidth, maximumWidth), (int) std::floor (fitWidth));
    return { 0, 0, w, (int) std::lround (w * (double) designHeight / designWidth) };
}

bool ClapEditorHost::adjustSize (uint32_t& width, uint32_t& height) const
{
    // Works without an editor as well, using only the default limits. It always succeeds, giving
    // back the physical size setSize would produce.
    const auto bounds = logicalBoundsFor (width, height);
    width = toPhysical (bounds.getWidth(), scale);
    height = toPhysical (bounds.getHeight(), scale);
    return true;
}

bool ClapEditorHost::setSize (uint32_t width, uint32_t height)
{
    if (editor == nullptr)
        return false;
    const auto bounds = logicalBoundsFor (width, height);
    // settingSize is true only while editor->setSize runs. The componentMovedOrResized call that
    // setSize triggers is therefore not sent back to the host as a resize request.
    const juce::ScopedValueSetter<bool> setting (settingSize, true);
    editor->setSize (bounds.getWidth(), bounds.getHeight());
    return true;
}

bool ClapEditorHost::setParent (const clap_window_t& window)
{
    // Only a window of this platform's API is accepted.
    if (editor == nullptr || window.api == nullptr || std::strcmp (window.api, nativeApi()) != 0)
        return false;

#if JUCE_LINUX || JUCE_BSD
    // An X11 window is an integer handle, so it is converted to a pointer for addToDesktop.
    auto* native = (void*) (juce::pointer_sized_uint) window.x11;
#else
    auto* native = window.win32;
#endif
    if (native == nullptr)
        return false;

    editor->setOpaque (true);
    // With style flags 0 and a native parent, the editor becomes a child of the host's window
    // rather than a window of its own.
    editor->addToDesktop (0, native);
    editor->setVisible (true);
    return true;
}

bool ClapEditorHost::show()
{
    if (editor == nullptr)
        return false;
    editor->setVisible (true);
    return true;
}

bool ClapEditorHost::hide()
{
    if (editor == nullptr)
        return false;
    editor->setVisible (false);
    return true;
}

void ClapEditorHost::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // The editor resized itself (its corner, a remembered size): the host's window follows.
    if (wasResized && ! settingSize && editor != nullptr && hostGui != nullptr && hostGui->request_resize != nullptr)
        hostGui->request_resize (&host, toPhysical (editor->getWidth(), scale), toPhysical (editor->getHeight(), scale));
}

} // namespace Braidmix::clapformat
