#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Braidmix::tools
{

/** The demo loop among the shipped files. Throws ToolError when it is not there. */
juce::File findDemoLoop();

/** A preset by file path, or by name in the user's and the MIDI folders. Throws
    ToolError naming the nearest names when there is no such preset. */
juce::File findPreset (const juce::String& nameOrPath);

/** A state document (a preset, or a host state in either of its forms) that has passed the
    plug-in's own checks. Throws ToolError, with `what` naming the file's role, when it has not. */
std::unique_ptr<juce::XmlElement> readStateDocument (const juce::File& file, const juce::String& what);

} // namespace Braidmix::tools
