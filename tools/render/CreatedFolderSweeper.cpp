#include "CreatedFolderSweeper.h"

#include <algorithm>

namespace Braidmix::tools
{

CreatedFolderSweeper::CreatedFolderSweeper (const juce::Array<juce::File>& folders)
{
    for (auto folder : folders)
        for (; ! folder.exists() && folder != folder.getParentDirectory(); folder = folder.getParentDirectory())
            missing.addIfNotAlreadyThere (folder);
}

CreatedFolderSweeper::~CreatedFolderSweeper()
{
    // Deepest first, so that a parent is empty by the time its turn comes.
    std::sort (missing.begin(), missing.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFullPathName().length() > b.getFullPathName().length();
    });
    for (const auto& folder : missing)
        if (folder.isDirectory() && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
            folder.deleteFile();
}

} // namespace Braidmix::tools
