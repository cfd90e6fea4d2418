#pragma once

#include "ui/settings/DeviceAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** What the editor reaches outside the plug-in: the standalone app's devices, the maker's version
    document and the user's web browser. The editor a host opens gets the real ones; tests hand in
    their own. */
struct EditorEnvironment
{
    /** The standalone app's MIDI and audio devices; none in a plug-in. */
    std::unique_ptr<DeviceAccess> standaloneDevices;

    /** Where the update check asks for the newest version, and how long it waits for a connection. */
    juce::URL versionDocument;
    int versionCheckTimeoutMs = 5000;

    /** Opens a page in the user's web browser. */
    std::function<void (const juce::URL&)> openWebPage;

    /** The real ones for an editor of this processor. */
    static EditorEnvironment forProcessor (const juce::AudioProcessor& processor);
};
