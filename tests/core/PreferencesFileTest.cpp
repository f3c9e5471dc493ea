/*
 * Checks where the preferences file lives and when it is written. Braidmix.prefs must sit in a
 * folder named Quorvane, and a processor's preferences object must point at that file. Values set
 * on a live instance must leave the file as it was. Destroying the instance must write the values,
 * so the next instance reads them back.
 */
#include "core/PreferencesFile.h"
#include "support/FactoryLibraryRecord.h"
#include "support/ProcessorFixture.h"

using Braidmix::BraidmixAudioProcessor;
using Braidmix::PreferencesFile;

TEST (PreferencesFile, EditorSizeIsKeptInTheQuorvaneFolderAndSavedOnDestruction)
{
    // A user whose library is seeded: the instance has nothing to record at once.
    const auto file = PreferencesFile::location();
    file.deleteFile();
    braidmix_test::recordFactoryLibraryAsSeeded();
    const auto recorded = file.loadFileAsString();
    EXPECT_EQ (file.getFileName(), juce::String ("Braidmix.prefs"));
    EXPECT_EQ (file.getParentDirectory().getFileName(), juce::String ("Quorvane"));

    {
        BraidmixAudioProcessor p;
        ASSERT_NE (p.preferences(), nullptr);
        EXPECT_EQ (p.preferences()->getFile(), file);
        EXPECT_EQ (p.preferences()->getIntValue (PreferencesFile::editorWidthKey, 980), 980);
        p.preferences()->setValue (PreferencesFile::editorWidthKey, 1470);
        p.preferences()->setValue (PreferencesFile::editorHeightKey, 900);
        // Matching the text captured before the instance existed shows that setValue alone wrote
        // nothing to disk.
        EXPECT_EQ (file.loadFileAsString(), recorded) << "saving waits for the 3 s delay or the end of the instance";
    }

    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    BraidmixAudioProcessor next;
    EXPECT_EQ (next.preferences()->getIntValue (PreferencesFile::editorWidthKey, 980), 1470);
    EXPECT_EQ (next.preferences()->getIntValue (PreferencesFile::editorHeightKey, 600), 900);
    file.deleteFile();
    // The file is deleted once more, and the seeded record is restored so later tests start from
    // the same state.
    braidmix_test::recordFactoryLibraryAsSeeded();
}
