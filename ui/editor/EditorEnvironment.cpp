#include "ui/editor/EditorEnvironment.h"

#include "ui/settings/AudioDeviceManagerAccess.h"
#include "update/UpdateChecker.h"
#include "update/WebEndpoints.h"

// The standalone window is header-only; the editor asks it for the app's device manager.
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
/** The app's devices when this editor lives in the standalone app's window, else nothing. */
std::unique_ptr<DeviceAccess> findStandaloneDevices (const juce::AudioProcessor& processor)
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return {};

    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        return std::make_unique<AudioDeviceManagerAccess> (holder->deviceManager);

    return {};
}
} // namespace

EditorEnvironment EditorEnvironment::forProcessor (const juce::AudioProcessor& processor)
{
    EditorEnvironment environment;
    environment.standaloneDevices = findStandaloneDevices (processor);
    environment.versionDocument = versionDocumentUrl();
    environment.versionCheckTimeoutMs = UpdateChecker::connectionTimeoutMs;
    environment.openWebPage = [] (const juce::URL& page) { page.launchInDefaultBrowser(); };
    return environment;
}
