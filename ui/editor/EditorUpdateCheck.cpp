// The editor's update check and web links: the check started once per processor, the offer shown, the web pages.
#include "ui/editor/LumovanceAudioProcessorEditor.h"

#include "update/UpdateBubbleText.h"
#include "update/UpdateChecker.h"
#include "update/WebEndpoints.h"

void LumovanceAudioProcessorEditor::onFirstTimerTick()
{
    if (! processor.markEditorStarted())
        return;

    // Once per processor: a later editor of it asks nothing, and an offer that arrives after this
    // editor has closed is dropped.
    updateCheck = UpdateChecker::launch (environment.versionDocument,
                                         whileOpen ([] (LumovanceAudioProcessorEditor& editor, const UpdateOffer& offer)
                                                    { editor.handleUpdateResult (offer); }),
                                         environment.versionCheckTimeoutMs);
}

void LumovanceAudioProcessorEditor::handleUpdateResult (const UpdateOffer& offer)
{
    // The checker has already decided that the version is newer and the link usable.
    if (offer.downloadUrl.isEmpty())
        return;

    latestVersion = offer.latestVersion;
    downloadUrl = offer.downloadUrl;
    updateButton.setVisible (true);
    updateAvailable = true;
    resized();

    showUpdateBubble (updateBubbleText (offer.message, offer.latestVersion));
}

void LumovanceAudioProcessorEditor::showUpdateBubble (const juce::String& text)
{
    juce::AttributedString message;
    message.setText (text);
    message.setFont (juce::Font (13.0f));
    message.setColour (juce::Colours::white);
    message.setWordWrap (juce::AttributedString::byWord);
    message.setJustification (juce::Justification::centredLeft);

    updateBubble.toFront (false);
    updateBubble.setAllowedPlacement (juce::BubbleComponent::below);
    updateBubble.showAt (&updateButton, message, 8000, true, false);
}

void LumovanceAudioProcessorEditor::openDownloadPage()
{
    if (downloadUrl.isNotEmpty() && environment.openWebPage != nullptr)
        environment.openWebPage (juce::URL (downloadUrl));
}

void LumovanceAudioProcessorEditor::showWebsitePrompt()
{
    dialogs.showMessageBox (juce::MessageBoxIconType::QuestionIcon, "Rebounda Website",
                            "Visit the Rebounda website now?", { "Yes", "Cancel" }, this,
                            whileOpen (
                                [] (LumovanceAudioProcessorEditor& editor, int result)
                                {
                                    if (result == 1 && editor.environment.openWebPage != nullptr)
                                        editor.environment.openWebPage (productWebPageUrl());
                                }));
}
