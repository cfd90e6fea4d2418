#include "engine/LumovanceAudioProcessor.h"
#include "engine/PresetFolder.h"
#include "engine/SettingsFile.h"
#include "support/ScopedFullDisk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class SettingsFileTest : public ::testing::Test
{
protected:
    ScopedTestHome home;
    juce::File expectedFile = home.getFolder().getChildFile (".config/Brightfold/Rebounda/Rebounda.settings");
};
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

    // Not cut short, and no temporary file left behind.
    EXPECT_EQ (expectedFile.loadFileAsString(), before);
    EXPECT_EQ (expectedFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
    EXPECT_EQ (SettingsFile::readValue (settings, SettingsFile::selectedUiColourKey, {}), "ffff7f50");

    SettingsFile::setValueAndSave (settings, SettingsFile::allowedMidiChannelMaskKey, 3);

    LumovanceAudioProcessor later;
    EXPECT_EQ (later.getSettingsFile().getValue (SettingsFile::selectedUiColourKey, {}), "ffff7f50");
    EXPECT_EQ (later.getSettingsFile().getValue (SettingsFile::standaloneMidiInputKey, {}), "device-7");
    EXPECT_EQ (later.getSettingsFile().getIntValue (SettingsFile::allowedMidiChannelMaskKey, 0), 3);
}
