#pragma once

#include "support/EngineHarness.h"
#include "support/TestEnvironment.h"
#include "ui/ChildControls.h"
#include "ui/editor/LumovanceAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>

/** Records what a host would be told: every parameter change and every change gesture. */
class HostRecorder final : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor& processorToWatch)
        : watched (processorToWatch)
    {
        watched.addListener (this);
    }

    ~HostRecorder() override { watched.removeListener (this); }

    /** "begin top_width", "top_width 0.79", "end top_width", in the order the host heard them. */
    juce::StringArray events;

    juce::StringArray changedIds() const
    {
        juce::StringArray ids;

        for (auto& event : events)
            if (! event.startsWith ("begin ") && ! event.startsWith ("end "))
                ids.addIfNotAlreadyThere (event.upToFirstOccurrenceOf (" ", false, false));

        return ids;
    }

private:
    juce::String idOf (int index) const
    {
        if (auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (watched.getParameters()[index]))
            return parameter->paramID;

        return juce::String (index);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add (idOf (index) + " " + juce::String (value, 4));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("begin " + idOf (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("end " + idOf (index));
    }

    juce::AudioProcessor& watched;
};

/** The editor's outside world in a test: no devices, a version document nobody serves (the connection is
    refused at once), and a browser that only notes the pages it was asked to open. */
inline EditorEnvironment testEnvironment (juce::StringArray* openedPages = nullptr)
{
    EditorEnvironment environment;
    environment.versionDocument = juce::URL ("http://127.0.0.1:1/brightfold/rebounda-version.json");
    environment.versionCheckTimeoutMs = 1000;
    environment.openWebPage = [openedPages] (const juce::URL& page)
    {
        if (openedPages != nullptr)
            openedPages->add (page.toString (true));
    };
    return environment;
}

/** A prepared engine (fresh processor, Default preset, 48 kHz, 512-sample blocks) with an editor on it,
    each test in its own home folder. The editor is deleted as a host deletes it. */
class EditorTest : public ::testing::Test
{
protected:
    EditorTest() { openEditor(); }

    ~EditorTest() override { closeEditor(); }

    void openEditor()
    {
        editor.reset (new LumovanceAudioProcessorEditor (engine.processor, testEnvironment (&openedPages)));
    }

    void closeEditor()
    {
        if (editor != nullptr)
        {
            engine.processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    /** Runs the message loop, so that posted notifications arrive. */
    static void pump (int milliseconds = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** One of the editor's named buttons; the test fails when there is none. */
    juce::Button& editorButton (const juce::String& name)
    {
        auto* button = findButtonNamed (*editor, name);
        EXPECT_NE (button, nullptr) << name;
        return *button;
    }

    float parameterValue (const juce::String& id)
    {
        return engine.processor.getParameterState().getRawParameterValue (id)->load();
    }

    ScopedTestHome home;
    EngineHarness engine;
    juce::StringArray openedPages;
    std::unique_ptr<LumovanceAudioProcessorEditor> editor;
};
