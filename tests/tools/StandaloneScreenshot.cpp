// Opens Rebounda in the framework's standalone window, exactly as the standalone app does, plays a few
// notes into its player as a MIDI keyboard would, and saves a picture of the window with the balls in
// flight. This machine has no sound card and no MIDI device, so the tool brings a virtual sound card
// that calls the player in real time, and hands the notes to the player's MIDI input.
//
// Run under a display (scripts/run uses a virtual one) with HOME pointing at a throw-away folder:
//   rebounda_standalone_screenshot OUTPUT.png

#include "engine/LumovanceAudioProcessor.h"
#include "support/DisplayForTests.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>

namespace
{
/** A stereo output that asks for 512-sample blocks at 48 kHz as a real sound card would: one block every
    10.7 ms, from a thread of its own. */
class VirtualSoundCard final : public juce::AudioIODevice, private juce::Thread
{
public:
    VirtualSoundCard()
        : juce::AudioIODevice ("Virtual sound card", "Virtual")
        , juce::Thread ("Virtual sound card")
    {
    }

    ~VirtualSoundCard() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        stop();
        callback = newCallback;

        if (callback != nullptr)
        {
            callback->audioDeviceAboutToStart (this);
            startThread (juce::Thread::Priority::high);
        }
    }

    void stop() override
    {
        stopThread (1000);

        if (auto* previous = std::exchange (callback, nullptr))
            previous->audioDeviceStopped();
    }

    bool isPlaying() override { return isThreadRunning(); }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run() override
    {
        juce::AudioBuffer<float> output (2, blockSize);
        const auto blockMs = 1000.0 * blockSize / sampleRate;
        auto due = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            callback->audioDeviceIOCallbackWithContext (nullptr, 0, output.getArrayOfWritePointers(), 2, blockSize, {});
            due += blockMs;
            const auto wait = due - juce::Time::getMillisecondCounterHiRes();

            if (wait > 0)
                juce::Thread::sleep ((int) wait);
        }
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

class VirtualSoundCardType final : public juce::AudioIODeviceType
{
public:
    VirtualSoundCardType()
        : juce::AudioIODeviceType ("Virtual")
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray ("Virtual sound card");
    }
    int getDefaultDeviceIndex (bool forInput) const override { return forInput ? -1 : 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device != nullptr && ! asInput ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        return outputName.isEmpty() || outputName == "Virtual sound card" ? new VirtualSoundCard() : nullptr;
    }
};

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: rebounda_standalone_screenshot OUTPUT.png\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI gui;

    // Outside an application the framework keeps Xlib's error handler, which ends the process at the
    // first harmless error of a bare virtual display; this installs a tolerant one.
    if (! DisplayForTests::displayAvailable())
    {
        std::cerr << "no display\n";
        return 1;
    }

    juce::PropertiesFile::Options options;
    options.applicationName = "Rebounda";
    options.filenameSuffix = ".settings";
    options.folderName = "";

    auto window = std::make_unique<juce::StandaloneFilterWindow> (
        "Rebounda", juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        new juce::PropertiesFile (options), true);
    window->setVisible (true);

    auto* holder = window->getPluginHolder();
    auto& devices = holder->deviceManager;
    devices.addAudioDeviceType (std::make_unique<VirtualSoundCardType>());
    devices.setCurrentAudioDeviceType ("Virtual", true);

    if (devices.getCurrentAudioDevice() == nullptr)
    {
        std::cerr << "the virtual sound card did not start\n";
        return 1;
    }

    pump (1000);

    auto& midiInput = holder->player.getMidiMessageCollector();
    const auto play = [&midiInput] (const juce::MidiMessage& message)
    { midiInput.addMessageToQueue (juce::MidiMessage (message, juce::Time::getMillisecondCounterHiRes() * 0.001)); };

    const int keys[] = { 48, 55, 60, 64, 67, 72 };

    for (const int key : keys)
    {
        play (juce::MidiMessage::noteOn (1, key, (juce::uint8) 110));
        pump (90);
    }

    pump (60);
    const auto picture = window->createComponentSnapshot (window->getLocalBounds());

    auto* engine = dynamic_cast<LumovanceAudioProcessor*> (holder->processor.get());
    const auto ballsInFlight = engine != nullptr ? engine->copyBallSnapshots().size() : 0;
    std::cout << ballsInFlight << " balls in flight\n";

    for (const int key : keys)
        play (juce::MidiMessage::noteOff (1, key));

    pump (200);
    window.reset();

    if (ballsInFlight == 0)
    {
        std::cerr << "the notes played launched no ball\n";
        return 1;
    }

    // The path as the system gives it, in UTF-8: it may hold letters beyond ASCII.
    if (! writePng (picture, juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]))))
    {
        std::cerr << "could not write " << argv[1] << "\n";
        return 1;
    }

    return 0;
}
