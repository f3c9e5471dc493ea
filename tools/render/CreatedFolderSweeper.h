#pragma once

#include <juce_core/juce_core.h>

namespace Braidmix::tools
{

/** Constructing the processor creates the preset folders. A render is not an installation: the
    folders it created are removed again when it ends, if they are still empty. */
class CreatedFolderSweeper
{
public:
    /** Notes which of the folders, and of their parents, do not exist yet. */
    explicit CreatedFolderSweeper (const juce::Array<juce::File>& folders);
    /** Removes those of them that now exist and are empty. */
    ~CreatedFolderSweeper();

private:
    juce::Array<juce::File> missing;

    JUCE_DECLARE_NON_COPYABLE (CreatedFolderSweeper)
};

} // namespace Braidmix::tools
