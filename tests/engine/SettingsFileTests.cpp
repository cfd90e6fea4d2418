#include "engine/LumovanceAudioProcessor.h"
#include "engine/PresetFolder.h"
#include "engine/ScopedFileLock.h"
#include "engine/SettingsFile.h"
#include "support/Deadline.h"
#include "support/ScopedFullDisk.h"
#include "support/StringArrayPrinter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
class SettingsFileTest : public ::testing::Test
{
protected:
    ScopedTestHome home;
    juce::File expectedFile = home.getFolder().getChildFile (".config/Brightfold/Rebounda/Rebounda.settings");
};

/** The names of the files, sorted: a folder lists its files in an order of its file system's own (ext4's
    depends on a seed each file system is made with). */
juce::StringArray sortedNames (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& file : files)
        names.add (file.getFileName());

    names.sort (false);
    return names;
}
} // namespace

TEST_F (SettingsFileTest, AMissingFileGivesTheDefaultsAndIsNotCreatedByReading)
{
    {
        LumovanceAudioProcessor processor;
        auto& settings = processor.getSettingsFile();

        EXPECT_EQ (&settings, &processor.getSettingsFile());
        EXPECT_EQ (settings.getFile(), expectedFile);
        EXPECT_EQ (settings.getValue (SettingsFile::selectedUiColourKey, {}), "");
        EXPECT_EQ (settings.getValue (SettingsFile::standaloneMidiInputKey, {}), "");
        EXPECT_EQ (settings.getIntValue (SettingsFile::allowedMidiChannelMaskKey, 0xFFFF), 0xFFFF);
    }

    EXPECT_FALSE (expectedFile.exists());
    EXPECT_FALSE (home.getFolder().getChildFile ("Brightfold").exists());
}

TEST_F (SettingsFileTest, AWrittenKeyIsOnDiskAtOnceAndSurvivesANewProcessor)
{
    {
        LumovanceAudioProcessor processor;
        SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::selectedUiColourKey, "ffff7f50");
        SettingsFile::setValueAndSave (processor.getSettingsFile(), SettingsFile::allowedMidiChannelMaskKey, 0);

        // Saved right away, not after the delay.
        ASSERT_TRUE (expectedFile.existsAsFile());
        const auto xml = juce::parseXML (expectedFile);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "PROPERTIES");
        EXPECT_EQ (xml->getNumChildElements(), 2);

        // A change made without the save is written when the processor goes away.
        processor.getSettingsFile().setValue (SettingsFile::standaloneMidiOutputKey, "device-42");
    }

    LumovanceAudioProcessor later;
    auto& settings = later.getSettingsFile();
    EXPECT_EQ (settings.getValue (SettingsFile::selectedUiColourKey, {}), "ffff7f50");
    EXPECT_EQ (settings.getIntValue (SettingsFile::allowedMidiChannelMaskKey, 0xFFFF), 0);
    EXPECT_EQ (settings.getValue (SettingsFile::standaloneMidiOutputKey, {}), "device-42");
}

TEST_F (SettingsFileTest, AnUnreadableFileReadsAsEmpty)
{
    ASSERT_TRUE (expectedFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (expectedFile.replaceWithText ("<PROPERTIES><VALUE name=\"selectedUiColour\" val=\"ff0"));

    LumovanceAudioProcessor processor;
    EXPECT_EQ (processor.getSettingsFile().getValue (SettingsFile::selectedUiColourKey, {}), "");
}

TEST_F (SettingsFileTest, TheFileFollowsTheConfigFolderOfTheEnvironment)
{
#if ! (JUCE_LINUX || JUCE_BSD)
    GTEST_SKIP() << "XDG_CONFIG_HOME names the configuration folder on Linux only";
#endif

    const auto elsewhere = home.getFolder().getChildFile ("xdg");
    setEnvironmentVariable ("XDG_CONFIG_HOME", elsewhere.getFullPathName());
    EXPECT_EQ (SettingsFile::getFile(), elsewhere.getChildFile ("Brightfold/Rebounda/Rebounda.settings"));

    // Unset or not absolute: the home's ".config".
    setEnvironmentVariable ("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ (SettingsFile::getFile(), expectedFile);
    unsetEnvironmentVariable ("XDG_CONFIG_HOME");
    EXPECT_EQ (SettingsFile::getFile(), expectedFile);

    const auto options = SettingsFile::getOptions();
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
}

TEST_F (SettingsFileTest, OnWindowsTheFilesFollowTheApplicationDataFolderOfTheEnvironment)
{
#if ! JUCE_WINDOWS
    GTEST_SKIP() << "APPDATA names the application-data folder on Windows only";
#endif

    const auto elsewhere = home.getFolder().getChildFile ("Roaming");
    setEnvironmentVariable ("APPDATA", elsewhere.getFullPathName());
    EXPECT_EQ (SettingsFile::getFile(), elsewhere.getChildFile ("Brightfold/Rebounda/Rebounda.settings"));
    EXPECT_EQ (PresetFolder::get(), elsewhere.getChildFile ("Audio/Presets/Brightfold/Rebounda"));

    // Not absolute: the shell's own folder.
    setEnvironmentVariable ("APPDATA", "relative\\path");
    const auto shellFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    EXPECT_EQ (PresetFolder::get(), shellFolder.getChildFile ("Audio/Presets/Brightfold/Rebounda"));
}

TEST_F (SettingsFileTest, AWriteKeepsTheKeysAnotherInstanceWrote)
{
    // Two instances with their settings loaded, as when a plug-in and the standalone app both run.
    LumovanceAudioProcessor first, second;
    auto& firstSettings = first.getSettingsFile();
    auto& secondSettings = second.getSettingsFile();

    SettingsFile::setValueAndSave (secondSettings, SettingsFile::standaloneMidiInputKey, "device-7");
    SettingsFile::setValueAndSave (firstSettings, SettingsFile::selectedUiColourKey, "ffff7f50");
    SettingsFile::setValueAndSave (secondSettings, SettingsFile::allowedMidiChannelMaskKey, 5);

    const auto xml = juce::parseXML (expectedFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 3);

    LumovanceAudioProcessor later;
    auto& settings = later.getSettingsFile();
    EXPECT_EQ (settings.getValue (SettingsFile::standaloneMidiInputKey, {}), "device-7");
    EXPECT_EQ (settings.getValue (SettingsFile::selectedUiColourKey, {}), "ffff7f50");
    EXPECT_EQ (settings.getIntValue (SettingsFile::allowedMidiChannelMaskKey, 0xFFFF), 5);

    // The writer's own copy took up the other's keys too.
    EXPECT_EQ (secondSettings.getValue (SettingsFile::selectedUiColourKey, {}), "ffff7f50");
}

//==============================================================================
// A save that fails.

namespace
{
struct UnsavedValueCase
{
    const char* name;
    bool laterChange; // written by this instance's next change, else when the processor goes away
};

void PrintTo (const UnsavedValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsFileUnsavedValueTest : public SettingsFileTest, public ::testing::WithParamInterface<UnsavedValueCase>
{
};
} // namespace

TEST_P (SettingsFileUnsavedValueTest, StaysInForceAndIsWrittenByTheNextSaveWithTheOtherInstancesKeys)
{
    auto first = std::make_unique<LumovanceAudioProcessor>();
    auto& settings = first->getSettingsFile();
    SettingsFile::setValueAndSave (settings, SettingsFile::selectedUiColourKey, "ff00bfff");

    // Another instance, loaded now, holds the old colour.
    auto other = std::make_unique<LumovanceAudioProcessor>();
    other->getSettingsFile();

    // A folder standing where the file must be written: the save fails.
    ASSERT_TRUE (expectedFile.deleteFile());
    ASSERT_TRUE (expectedFile.createDirectory());
    SettingsFile::setValueAndSave (settings, SettingsFile::selectedUiColourKey, "ffff7f50");
    ASSERT_TRUE (expectedFile.isDirectory());
    ASSERT_TRUE (expectedFile.deleteRecursively());

    // The other instance writes its own key, and with it the old colour.
    SettingsFile::setValueAndSave (other->getSettingsFile(), SettingsFile::allowedMidiChannelMaskKey, 5);
    other.reset();
    ASSERT_TRUE (expectedFile.loadFileAsString().contains ("ff00bfff"));

    EXPECT_EQ (SettingsFile::readValue (settings, SettingsFile::selectedUiColourKey, {}), "ffff7f50");
    EXPECT_EQ (SettingsFile::readValue (settings, SettingsFile::allowedMidiChannelMaskKey, {}), "5");
    EXPECT_EQ (settings.getValue (SettingsFile::selectedUiColourKey, {}), "ffff7f50");

    if (GetParam().laterChange)
        SettingsFile::setValueAndSave (settings, SettingsFile::standaloneMidiInputKey, "device-7");

    first.reset();

    LumovanceAudioProcessor later;
    auto& reread = later.getSettingsFile();
    EXPECT_EQ (reread.getValue (SettingsFile::selectedUiColourKey, {}), "ffff7f50");
    EXPECT_EQ (reread.getIntValue (SettingsFile::allowedMidiChannelMaskKey, 0xFFFF), 5);
    EXPECT_EQ (reread.getValue (SettingsFile::standaloneMidiInputKey, {}), GetParam().laterChange ? "device-7" : "");
}

INSTANTIATE_TEST_SUITE_P (FailedSave, SettingsFileUnsavedValueTest,
                          ::testing::Values (UnsavedValueCase { "ByTheNextChange", true },
                                             UnsavedValueCase { "WhenTheProcessorGoesAway", false }),
                          [] (const ::testing::TestParamInfo<UnsavedValueCase>& c)
                          { return std::string (c.param.name); });

TEST_F (SettingsFileTest, ASaveOnAFullDiskLeavesTheFileAsItWasAndTheValueWaitsForRoom)
{
    SKIP_WITHOUT_FULL_DISK();

    LumovanceAudioProcessor processor;
    auto& settings = processor.getSettingsFile();
    SettingsFile::setValueAndSave (settings, SettingsFile::selectedUiColourKey, "ff00bfff");
    SettingsFile::setValueAndSave (settings, SettingsFile::standaloneMidiInputKey, "device-7");
    const auto before = expectedFile.loadFileAsString();

    {
        ScopedFullDisk diskFull (10);
        SettingsFile::setValueAndSave (settings, SettingsFile::selectedUiColourKey, "ffff7f50");
    }

    // Not cut short, and no temporary file left behind: the file and its lock file only.
    EXPECT_EQ (expectedFile.loadFileAsString(), before);
    EXPECT_EQ (sortedNames (expectedFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*")),
               sortedNames ({ expectedFile, ScopedFileLock::getLockFile (expectedFile) }));
    EXPECT_EQ (SettingsFile::readValue (settings, SettingsFile::selectedUiColourKey, {}), "ffff7f50");

    SettingsFile::setValueAndSave (settings, SettingsFile::allowedMidiChannelMaskKey, 3);

    LumovanceAudioProcessor later;
    EXPECT_EQ (later.getSettingsFile().getValue (SettingsFile::selectedUiColourKey, {}), "ffff7f50");
    EXPECT_EQ (later.getSettingsFile().getValue (SettingsFile::standaloneMidiInputKey, {}), "device-7");
    EXPECT_EQ (later.getSettingsFile().getIntValue (SettingsFile::allowedMidiChannelMaskKey, 0), 3);
}

//==============================================================================
// Other processes saving the same file.

namespace
{
juce::File saverProgram()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (REBOUNDA_SETTINGS_SAVER);
}

/** Saver programs (tests/tools/SettingsSaver.cpp) on one settings file, each saving keys of its own
    through fresh instances, told to start together. They inherit this test's private home. */
class SaverProcesses
{
public:
    SaverProcesses (const juce::File& settingsFileToUse, const juce::File& startFolderToUse)
        : settingsFile (settingsFileToUse)
        , startFolder (startFolderToUse)
    {
        startFolder.createDirectory();
    }

    ~SaverProcesses()
    {
        // Whatever went wrong, none is left waiting or running.
        letThemGo();

        for (auto& saver : savers)
            if (saver->isRunning())
                saver->kill();
    }

    /** Starts a saver of the keys keyPrefix-0 .. keyPrefix-(count-1); where variables are given
        ("NAME=value"), with those set in its environment (through env, so Linux only). */
    bool start (const juce::String& keyPrefix, int count, const juce::StringArray& variables = {})
    {
        juce::StringArray command;

        if (! variables.isEmpty())
        {
            command.add ("/usr/bin/env");
            command.addArray (variables);
        }

        command.addArray ({ saverProgram().getFullPathName(), settingsFile.getFullPathName(), keyPrefix,
                            juce::String (count), startFolder.getFullPathName() });
        savers.push_back (std::make_unique<juce::ChildProcess>());
        prefixes.add (keyPrefix);
        return savers.back()->start (command);
    }

    /** Waits until every saver has started, then lets them all begin. */
    bool startTogether()
    {
        const Deadline giveUp (60000);

        while (! allReady())
        {
            if (giveUp.hasPassed() || anyEnded())
                return false;

            juce::Thread::sleep (5);
        }

        return letThemGo();
    }

    /** What the savers wrote, once all have ended; empty when one did not end or failed. */
    juce::String waitForAll()
    {
        juce::String output;

        for (auto& saver : savers)
        {
            // Only a bound for a saver that hangs.
            if (! saver->waitForProcessToFinish (120000))
                return {};

            const auto text = saver->readAllProcessOutput();

            if (saver->getExitCode() != 0)
                return {};

            output << text;
        }

        return output;
    }

private:
    bool allReady() const
    {
        for (auto& prefix : prefixes)
            if (! startFolder.getChildFile (prefix + ".ready").exists())
                return false;

        return true;
    }

    bool anyEnded() const
    {
        for (auto& saver : savers)
            if (! saver->isRunning())
                return true;

        return false;
    }

    bool letThemGo() { return startFolder.getChildFile ("go").create().wasOk(); }

    juce::File settingsFile, startFolder;
    juce::StringArray prefixes;
    std::vector<std::unique_ptr<juce::ChildProcess>> savers;
};
} // namespace

TEST_F (SettingsFileTest, TwoProcessesSavingAtOnceLoseNoKey)
{
    // The app and a plug-in in a host, each saving its own keys many times over.
    constexpr int savesEach = 200;
    const juce::StringArray prefixes { "app", "plugin" };

    SaverProcesses savers (expectedFile, home.getFolder().getChildFile ("start"));

    for (auto& prefix : prefixes)
        ASSERT_TRUE (savers.start (prefix, savesEach)) << prefix;

    ASSERT_TRUE (savers.startTogether());
    const auto output = savers.waitForAll();
    ASSERT_TRUE (output.isNotEmpty()) << "a saver did not end normally";

    SharedPropertiesFile reread (expectedFile, SettingsFile::getOptions());
    juce::StringArray missing;

    for (auto& prefix : prefixes)
    {
        for (int i = 0; i < savesEach; ++i)
        {
            const auto key = prefix + "-" + juce::String (i);

            if (! reread.containsKey (key))
                missing.add (key);
            else
                EXPECT_EQ (reread.getIntValue (key, -1), i) << key;
        }
    }

    EXPECT_TRUE (missing.isEmpty())
        << missing.size() << " keys lost, among them "
        << juce::StringArray (missing.begin(), juce::jmin (missing.size(), 10)).joinIntoString (", ") << "\n"
        << output;
    EXPECT_EQ (reread.getAllProperties().size(), prefixes.size() * savesEach);
}

//==============================================================================
// Another save holding the file's lock.

namespace
{
/** Another save holding a file's lock: until letGo(), or for the given time. */
class LockHolder
{
public:
    virtual ~LockHolder() = default;

    /** Lets go and waits until the holder has; then fileAtRelease is the file as it was just before. */
    virtual void letGo() = 0;

    bool locked = false;
    juce::String fileAtRelease;
};

/** A thread of this process holding the lock. */
class ThreadLockHolder final : public LockHolder
{
public:
    ThreadLockHolder (const juce::File& fileToHold, int holdMilliseconds)
        : file (fileToHold)
    {
        thread = std::thread (
            [this, holdMilliseconds]
            {
                const ScopedFileLock lock (file, 10000);
                locked = lock.isLocked();
                held.signal();

                // Bounded, for a test that never lets go.
                release.wait (holdMilliseconds < 0 ? 30000 : holdMilliseconds);
                fileAtRelease = file.loadFileAsString();
            });

        held.wait (10000);
    }

    ~ThreadLockHolder() override { letGo(); }

    void letGo() override
    {
        release.signal();

        if (thread.joinable())
            thread.join();
    }

private:
    juce::File file;
    juce::WaitableEvent held, release;
    std::thread thread;
};

/** Another process holding the lock (tests/tools/SettingsSaver.cpp), as the app or another host's
    plug-in does while it saves. */
class ProcessLockHolder final : public LockHolder
{
public:
    ProcessLockHolder (const juce::File& fileToHold, const juce::File& folderToUse, int holdMilliseconds)
        : folder (folderToUse)
    {
        folder.createDirectory();
        const auto held = folder.getChildFile ("held");

        if (! process.start (juce::StringArray { saverProgram().getFullPathName(), "--hold",
                                                 fileToHold.getFullPathName(), folder.getFullPathName(),
                                                 juce::String (holdMilliseconds < 0 ? 30000 : holdMilliseconds) }))
            return;

        for (const Deadline giveUp (10000); ! held.exists() && process.isRunning() && ! giveUp.hasPassed();)
            juce::Thread::sleep (1);

        locked = held.loadFileAsString() == "locked";
    }

    ~ProcessLockHolder() override
    {
        letGo();

        if (process.isRunning())
            process.kill();
    }

    void letGo() override
    {
        if (std::exchange (letGoOf, true))
            return;

        folder.getChildFile ("release").create();
        process.waitForProcessToFinish (10000);
        fileAtRelease = folder.getChildFile ("at-release").loadFileAsString();
    }

private:
    juce::File folder;
    juce::ChildProcess process;
    bool letGoOf = false;
};

struct HolderCase
{
    const char* name;
    bool otherProcess;
};

void PrintTo (const HolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsFileLockHeldTest : public SettingsFileTest, public ::testing::WithParamInterface<HolderCase>
{
protected:
    /** Another save holds the settings file's lock from now: until letGo(), or for the given time. */
    std::unique_ptr<LockHolder> holdLock (int holdMilliseconds = -1)
    {
        if (GetParam().otherProcess)
            return std::make_unique<ProcessLockHolder> (expectedFile, home.getFolder().getChildFile ("holder"),
                                                        holdMilliseconds);

        return std::make_unique<ThreadLockHolder> (expectedFile, holdMilliseconds);
    }
};
} // namespace

TEST_P (SettingsFileLockHeldTest, ASaveThatCannotHaveTheFilesLockWritesNothingAndLeavesTheValueForTheNextSave)
{
    LumovanceAudioProcessor processor;
    auto& settings = processor.getSettingsFile();
    ASSERT_TRUE (settings.setAndSave (SettingsFile::selectedUiColourKey, "ff00bfff"));
    const auto before = expectedFile.loadFileAsString();

    {
        const auto other = holdLock();
        ASSERT_TRUE (other->locked);

        // It waits a bounded time, then says that it did not save.
        EXPECT_FALSE (settings.setAndSave (SettingsFile::selectedUiColourKey, "ffff7f50"));
        EXPECT_EQ (expectedFile.loadFileAsString(), before);
        EXPECT_EQ (SettingsFile::readValue (settings, SettingsFile::selectedUiColourKey, {}), "ffff7f50");
    }

    EXPECT_TRUE (settings.setAndSave (SettingsFile::standaloneMidiInputKey, "device-7"));

    SharedPropertiesFile reread (expectedFile, SettingsFile::getOptions());
    EXPECT_EQ (reread.getValue (SettingsFile::selectedUiColourKey, {}), "ffff7f50");
    EXPECT_EQ (reread.getValue (SettingsFile::standaloneMidiInputKey, {}), "device-7");
}

TEST_P (SettingsFileLockHeldTest, TheSaveAtDestructionWaitsForAnotherSaveOfTheFile)
{
    auto processor = std::make_unique<LumovanceAudioProcessor>();
    processor->getSettingsFile().setValue (SettingsFile::selectedUiColourKey, "ffff7f50");

    // Held for less than a save waits; the file as the other save leaves it must not hold this one's key.
    const auto other = holdLock (SharedPropertiesFile::lockTimeoutMilliseconds / 4);
    ASSERT_TRUE (other->locked);
    processor.reset();
    other->letGo();

    EXPECT_FALSE (other->fileAtRelease.contains ("ffff7f50")) << other->fileAtRelease;
    SharedPropertiesFile reread (expectedFile, SettingsFile::getOptions());
    EXPECT_EQ (reread.getValue (SettingsFile::selectedUiColourKey, {}), "ffff7f50");
}

INSTANTIATE_TEST_SUITE_P (Holders, SettingsFileLockHeldTest,
                          ::testing::Values (HolderCase { "AnotherThread", false }, HolderCase { "AnotherProcess", true }),
                          [] (const ::testing::TestParamInfo<HolderCase>& c) { return std::string (c.param.name); });

//==============================================================================
// Where locking cannot work.

namespace
{
double millisecondsSince (double start)
{
    return juce::Time::getMillisecondCounterHiRes() - start;
}

// A save that waits for a lock that cannot work waits the whole time-out; one that does not, a few
// milliseconds. Half the time-out tells the two apart on a busy machine.
constexpr double promptSaveMs = SharedPropertiesFile::lockTimeoutMilliseconds / 2.0;
} // namespace

TEST_F (SettingsFileTest, WhereTheLockFileCannotBeMadeEverySaveWritesAtOnceWithoutIt)
{
    // A folder where the lock file belongs: it can be neither made nor opened, not even by root.
    const auto lockFile = ScopedFileLock::getLockFile (expectedFile);
    ASSERT_TRUE (lockFile.createDirectory());

    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const ScopedFileLock lock (expectedFile, SharedPropertiesFile::lockTimeoutMilliseconds);
        EXPECT_EQ (lock.getOutcome(), ScopedFileLock::Outcome::unavailable);
        EXPECT_FALSE (lock.isLocked());
        EXPECT_LT (millisecondsSince (start), promptSaveMs);
    }

    auto processor = std::make_unique<LumovanceAudioProcessor>();
    auto& settings = processor->getSettingsFile();
    const std::pair<const char*, juce::var> choices[] = { { SettingsFile::selectedUiColourKey, "ffff7f50" },
                                                          { SettingsFile::standaloneMidiInputKey, "device-7" },
                                                          { SettingsFile::allowedMidiChannelMaskKey, 5 } };
    double longestSaveMs = 0.0;

    for (const auto& [key, value] : choices)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (settings.setAndSave (key, value)) << key;
        longestSaveMs = juce::jmax (longestSaveMs, millisecondsSince (start));
    }

    EXPECT_LT (longestSaveMs, promptSaveMs);

    // The save at destruction too.
    settings.setValue (SettingsFile::standaloneMidiOutputKey, "device-9");
    processor.reset();

    SharedPropertiesFile reread (expectedFile, SettingsFile::getOptions());
    EXPECT_EQ (reread.getAllProperties().size(), 4);

    for (const auto& [key, value] : choices)
        EXPECT_EQ (reread.getValue (key), value.toString()) << key;

    EXPECT_EQ (reread.getValue (SettingsFile::standaloneMidiOutputKey), "device-9");
    EXPECT_TRUE (lockFile.isDirectory());
}

TEST_F (SettingsFileTest, OnAFileSystemThatTakesNoLocksEverySaveWritesAtOnceAndLosesNoKey)
{
#if ! JUCE_LINUX
    GTEST_SKIP() << "the file system's answer is stood in for through the C library's fcntl, on Linux only";
#else
    // The saver's every fcntl lock request fails with ENOLCK, as on NFS without its lock manager.
    // Preloaded before the address sanitizer's runtime, where the saver was built with it.
    // LD_PRELOAD splits its list at spaces and colons, which the build folder's path may hold: the library
    // is named there through a link in this test's own folder, whose path holds neither.
    const auto locksRefused = home.getFolder().getChildFile ("locks-refused.so");
    ASSERT_TRUE (saverProgram().getSiblingFile (REBOUNDA_LOCKS_REFUSED).createSymbolicLink (locksRefused, true));
    ASSERT_FALSE (locksRefused.getFullPathName().containsAnyOf (" :")) << locksRefused.getFullPathName();
    const auto asanOptions = juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {});
    const juce::StringArray variables { "LD_PRELOAD=" + locksRefused.getFullPathName(),
                                        "ASAN_OPTIONS=" + asanOptions + (asanOptions.isEmpty() ? "" : ":")
                                            + "verify_asan_link_order=0" };
    constexpr int saves = 20;

    SaverProcesses saver (expectedFile, home.getFolder().getChildFile ("start"));
    ASSERT_TRUE (saver.start ("app", saves, variables));
    ASSERT_TRUE (saver.startTogether());
    const auto output = saver.waitForAll();
    ASSERT_TRUE (output.isNotEmpty()) << "the saver did not end normally";

    // The stand-in took: the lock is known not to work, not held elsewhere.
    EXPECT_TRUE (output.contains ("app: lock unavailable")) << output;
    EXPECT_TRUE (output.contains ("app: 20 of 20 saves reported done")) << output;
    const auto longestSaveMs = output.fromFirstOccurrenceOf ("app: longest save ", false, false).getIntValue();
    EXPECT_LT (longestSaveMs, promptSaveMs) << output;

    SharedPropertiesFile reread (expectedFile, SettingsFile::getOptions());
    EXPECT_EQ (reread.getAllProperties().size(), saves);

    for (int i = 0; i < saves; ++i)
        EXPECT_EQ (reread.getIntValue ("app-" + juce::String (i), -1), i);
#endif
}
