/*
 * Tests the factory preset library built into the plug-in and the seeder that copies it into the
 * user's preset folder. FreshUserHome points HOME and XDG_CONFIG_HOME at an empty temporary
 * folder, so processors constructed in a test seed as they would for a new user. The fixture adds
 * a scratch folder with its own Presets folder and preference files, for calling
 * FactoryPresetSeeder::seed directly. Seeding is checked for exact file contents and the recorded
 * library version, for leaving the user's files alone, and under concurrent instances. It is also
 * checked with a folder that cannot be created and with writeNewFile given an existing target.
 */
#include "support/PresetTestSupport.h"

#include "../../tools/FactoryPresets.h"
#include "core/FactoryPresetSeeder.h"
#include "core/PreferencesFile.h"

#include <thread>

using Braidmix::BraidmixAudioProcessor;
using Braidmix::FactoryLibrary;
using Braidmix::FactoryPresetSeeder;
using Braidmix::PresetLibrary;

namespace
{
/** A user who never ran the plug-in: an empty application-data folder for the test's duration. */
class FreshUserHome
{
public:
    FreshUserHome()
    {
        // .config is created now, so the application-data path beneath it exists from the start.
        home.getChildFile (".config").createDirectory();
        setHome (home.getFullPathName());
    }
    ~FreshUserHome()
    {
        // HOME goes back to the value saved at construction and XDG_CONFIG_HOME to .config beneath
        // it; only then is the temporary folder deleted.
        setHome (saved);
        home.deleteRecursively();
    }

private:
    // JUCE finds the application-data folder under HOME (XDG_CONFIG_HOME kept beside it).
    static void setHome (const juce::String& path)
    {
        // POSIX setenv with overwrite set to 1 replaces any current value. The change is
        // process-wide, so every thread in the test process sees it.
        setenv ("HOME", path.toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", (path + "/.config").toRawUTF8(), 1);
    }

    // Declared before home, so it is read at construction, before setHome changes the variable.
    juce::String saved = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    // getNonexistentChildFile picks a name not yet present in the temp folder, so each instance
    // gets a new, empty home.
    juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("braidmix-test-home-fresh", {}, false);
};

/** A preferences file of its own, saved only when asked (seeding asks). */
std::unique_ptr<juce::PropertiesFile> preferencesIn (const juce::File& file)
{
    auto options = Braidmix::PreferencesFile::options();
    // In JUCE a negative delay turns off automatic saving, so the file is written only on an
    // explicit save.
    options.millisecondsBeforeSaving = -1;
    return std::make_unique<juce::PropertiesFile> (file, options);
}

juce::String contentOf (const juce::File& file) { return file.loadFileAsString(); }

class FactoryLibrarySeeding : public braidmix_test::PresetFolderTest
{
protected:
    // A new, uniquely named folder for each test, deleted in TearDown.
    juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("braidmix-test-seeding", {}, false);
    juce::File folder() const { return scratch.getChildFile ("Presets"); }
    // A distinct file for each n, so concurrent seeding calls never share a preferences file.
    juce::File prefsFile (int n = 0) const { return scratch.getChildFile ("prefs" + juce::String (n)); }
    void SetUp() override
    {
        PresetFolderTest::SetUp();
        // Base setup runs first, then the scratch folder is created; TearDown undoes them in
        // reverse order.
        ASSERT_TRUE (scratch.createDirectory());
    }
    void TearDown() override
    {
        scratch.deleteRecursively();
        PresetFolderTest::TearDown();
    }
};
} // namespace

// The library inside the plug-in is exactly what the library table writes through savePreset.
TEST_F (FactoryLibrarySeeding, BuiltInLibraryIsWhatTheTableWrites)
{
    const auto& table = Braidmix::tools::factoryPresets();
    // Equal counts plus a match for every table entry mean the built-in library holds no extra
    // files.
    ASSERT_EQ (FactoryLibrary::files().size(), table.size());
    for (const auto& preset : table)
    {
        BraidmixAudioProcessor p;
        Braidmix::tools::applyPreset (preset, p);
        ASSERT_TRUE (p.savePreset (preset.name));
        // MIDI presets sit under MIDI/ and the others at the top; each file name is the preset
        // name plus .brxp.
        const auto path = juce::String (preset.midiFolder ? "MIDI/" : "") + preset.name + ".brxp";
        const auto built = std::find_if (FactoryLibrary::files().begin(), FactoryLibrary::files().end(),
                                         [&] (const auto& f) { return f.relativePath() == path; });
        ASSERT_NE (built, FactoryLibrary::files().end()) << path;
        EXPECT_EQ (built->text(), contentOf (p.presetFileFor (preset.name))) << path;
        EXPECT_EQ (built->isMidiPreset(), preset.midiFolder);
        // As the preset tool does: the next fresh instance must not start on this one.
        p.presetFileFor (preset.name).deleteFile();
    }
}

TEST_F (FactoryLibrarySeeding, FirstInstanceOfAFreshUserGetsTheLibraryAndStartsOnDubbed1)
{
    FreshUserHome home;
    ASSERT_FALSE (PresetLibrary::presetFolder().exists());

    BraidmixAudioProcessor first;
    EXPECT_EQ (first.presetName(), "Dubbed1");
    for (const auto& f : FactoryLibrary::files())
        EXPECT_EQ (contentOf (f.in (PresetLibrary::presetFolder())), f.text()) << f.path;
    EXPECT_EQ (PresetLibrary::listPresetNames (PresetLibrary::midiPresetFolder()).size(), 5);
    EXPECT_EQ (Braidmix::PreferencesFile::open()->getValue (FactoryPresetSeeder::versionKey), FactoryLibrary::version());
    // The ".*" pattern matches names that begin with a dot, searched recursively, so this finds
    // any leftover temporary file.
    EXPECT_TRUE (PresetLibrary::presetFolder().findChildFiles (juce::File::findFiles, true, ".*").isEmpty())
        << "no temporary file is left behind";
}

TEST_F (FactoryLibrarySeeding, DeletedAndEditedPresetsStaySoAndANewerLibraryAddsOnlyItsNewFiles)
{
    FreshUserHome home;
    // The user's own file under a factory name, there before the first instance.
    PresetLibrary::createFolders();
    const auto own = PresetLibrary::presetFileFor ("Telephone");
    // A file under a factory name exists before the first instance; seeding must leave it as the
    // user wrote it.
    ASSERT_TRUE (own.replaceWithText ("mine"));

    {
        BraidmixAudioProcessor first;
    }
    EXPECT_EQ (contentOf (own), "mine");

    const auto deleted = PresetLibrary::presetFileFor ("Lofi Radio");
    const auto deletedMidi = PresetLibrary::midiPresetFolder().getChildFile ("03 Stutter.brxp");
    ASSERT_TRUE (deleted.deleteFile() && deletedMidi.deleteFile());
    const auto edited = PresetLibrary::presetFileFor ("Dubbed1");
    // Changes the file's text without changing its name.
    ASSERT_TRUE (edited.replaceWithText (contentOf (edited).replace ("Dubbed1", "Dubbed1 (edited)")));
    const auto editedText = contentOf (edited);

    auto unchanged = [&] {
        EXPECT_FALSE (deleted.exists());
        EXPECT_FALSE (deletedMidi.exists());
        EXPECT_EQ (contentOf (edited), editedText);
        EXPECT_EQ (contentOf (own), "mine");
    };
    {
        // The recorded version makes this instance seed nothing, so the deletions stay and the
        // edit is kept.
        BraidmixAudioProcessor next;
    }
    unchanged();

    // A newer library: the same files and one more.
    auto newer = FactoryLibrary::files();
    const auto& dubbed = *FactoryLibrary::findPreset ("Dubbed1");
    // A sixth MIDI file carrying the Dubbed1 bytes, under a name the old library lacks.
    newer.push_back ({ "MIDI/06 Newcomer.brxp", dubbed.data, dubbed.size });
    const auto preferences = Braidmix::PreferencesFile::open();
    // Seeding the longer list under version "newer" writes exactly one file, the new one; deleted
    // and edited files stay as they are.
    const auto result = FactoryPresetSeeder::seed (newer, "newer", PresetLibrary::presetFolder(), *preferences);
    EXPECT_EQ (result.written, 1);
    EXPECT_TRUE (result.problems.isEmpty()) << result.problems.joinIntoString ("\n");
    EXPECT_EQ (contentOf (PresetLibrary::midiPresetFolder().getChildFile ("06 Newcomer.brxp")), dubbed.text());
    unchanged();

    // Recorded: the same library again looks at nothing.
    EXPECT_TRUE (FactoryPresetSeeder::seed (newer, "newer", PresetLibrary::presetFolder(), *preferences).upToDate);
}

// Instances starting together: every file written once, whole, and nothing else in the folder.
TEST_F (FactoryLibrarySeeding, InstancesSeedingAtOnceWriteEachFileOnceAndWhole)
{
    constexpr int instances = 4;
    for (int round = 0; round < 5; ++round)
    {
        folder().deleteRecursively();
        std::atomic<int> written { 0 };
        std::vector<std::thread> threads;
        for (int i = 0; i < instances; ++i)
            threads.emplace_back ([&, i] {
                // Each thread opens its own preferences file, and round·4 + i is distinct across
                // all rounds. No thread sees another's recorded version, so all four try to seed.
                auto preferences = preferencesIn (prefsFile (round * instances + i));
                const auto result = FactoryPresetSeeder::seed (FactoryLibrary::files(), FactoryLibrary::version(), folder(), *preferences);
                written += result.written;
                EXPECT_TRUE (result.problems.isEmpty()) << result.problems.joinIntoString ("\n");
            });
        for (auto& t : threads)
            t.join();

        // The written counts add up to the file count, so each file was written by exactly one
        // thread.
        EXPECT_EQ (written.load(), (int) FactoryLibrary::files().size());
        // Nothing beyond the library's files, such as a temporary file, is left in the folder.
        EXPECT_EQ (folder().findChildFiles (juce::File::findFiles, true).size(), (int) FactoryLibrary::files().size());
        for (const auto& f : FactoryLibrary::files())
            EXPECT_EQ (contentOf (f.in (folder())), f.text()) << f.path;
    }
}

TEST_F (FactoryLibrarySeeding, AFolderThatCannotBeWrittenCostsOnlyTheSeeding)
{
    // A file where the preset folder should be: nothing can be created beneath it.
    ASSERT_TRUE (folder().replaceWithText ("in the way"));
    auto preferences = preferencesIn (prefsFile());
    const auto failed = FactoryPresetSeeder::seed (FactoryLibrary::files(), FactoryLibrary::version(), folder(), *preferences);
    EXPECT_EQ (failed.written, 0);
    // Every file reports its own problem, and none is written.
    EXPECT_EQ (failed.problems.size(), (int) FactoryLibrary::files().size());
    EXPECT_TRUE (failed.problems[0].contains ("cannot be created")) << failed.problems[0];
    // A failed seed records no version, so the library is offered again.
    EXPECT_FALSE (preferences->containsKey (FactoryPresetSeeder::versionKey)) << "offered again next time";

    // Once the folder can be written, the next instance seeds it.
    ASSERT_TRUE (folder().deleteFile());
    // The same preferences object, still without a version, lets this call seed everything.
    const auto retried = FactoryPresetSeeder::seed (FactoryLibrary::files(), FactoryLibrary::version(), folder(), *preferences);
    EXPECT_EQ (retried.written, (int) FactoryLibrary::files().size());
    EXPECT_EQ (preferences->getValue (FactoryPresetSeeder::versionKey), FactoryLibrary::version());
}

TEST_F (FactoryLibrarySeeding, AWriteNeverReplacesAFile)
{
    const auto target = scratch.getChildFile ("a.brxp");
    juce::String reason;
    // Data "first" with length 5; the second call passes the 6 bytes of "second".
    ASSERT_TRUE (FactoryPresetSeeder::writeNewFile (target, "first", 5, reason)) << reason;
    EXPECT_FALSE (FactoryPresetSeeder::writeNewFile (target, "second", 6, reason));
    EXPECT_EQ (contentOf (target), "first");
    // Only a.brxp exists in scratch, so the refused write left no temporary file behind.
    EXPECT_EQ (scratch.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}
