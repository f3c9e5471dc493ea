#include "PreferencesFile.h"

#include "NestingLimit.h"

namespace Braidmix
{

juce::PropertiesFile::Options PreferencesFile::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Braidmix";
    o.filenameSuffix = ".prefs";
    o.folderName = "Quorvane";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    o.millisecondsBeforeSaving = saveDelayMs;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.processLock = nullptr;
    return o;
}

juce::File PreferencesFile::location()
{
    // JUCE would put the file straight into the home folder on Linux ("~/Quorvane"); the
    // application-data folder keeps it beside the presets, as on Windows.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quorvane")
        .getChildFile ("Braidmix.prefs");
}

std::unique_ptr<juce::PropertiesFile> PreferencesFile::open()
{
    // JUCE's reader recurses once per nesting level, so a file nested past the limit would overflow
    // the stack of every new instance. It goes the way of any unreadable preferences file: no
    // settings are taken from it, and the next save writes a good one in its place.
    const auto file = location();
    if (file.existsAsFile() && ! NestingLimit::xmlWithinLimit (file.loadFileAsString().toRawUTF8()))
        file.deleteFile();
    return std::make_unique<juce::PropertiesFile> (file, options());
}

} // namespace Braidmix
