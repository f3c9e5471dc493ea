#pragma once

namespace Braidmix
{

/** Installs this editor as the window every processor opens (core/EditorFactory.h). The plug-in's
    entry calls it; so does any program of ours that opens the editor. */
void useBraidmixEditor() noexcept;

} // namespace Braidmix
