#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** A small HTTP server on 127.0.0.1 for tests of code that fetches over the network, on a port the
    system picks. It serves one connection at a time and answers every request with the same
    response: at once, after a delay, or never. It stops when destroyed.
*/
class LocalHttpServer final : private juce::Thread
{
public:
    struct Response
    {
        int status = 200;
        juce::String body;

        /** Silence between the request and the answer. */
        int delayMs = 0;

        /** Keep the connection open without a word until the client gives up or the server stops. */
        bool neverAnswer = false;
    };

    explicit LocalHttpServer (Response responseToServe);
    ~LocalHttpServer() override;

    bool isListening() const;

    /** http://127.0.0.1:<port><path> */
    juce::URL url (const juce::String& path) const;

    /** How many requests have arrived, and the first line of the last one ("GET /path HTTP/1.1"). */
    int requestCount() const;
    juce::String lastRequestLine() const;

    /** Waits until at least the given number of requests has arrived. */
    bool waitForRequests (int count, int timeoutMs) const;

private:
    void run() override;
    void serve (juce::StreamingSocket& client);
    juce::String readRequestHead (juce::StreamingSocket& client);
    bool sendAll (juce::StreamingSocket& client, const void* data, size_t size);
    bool waitUnlessStopped (juce::StreamingSocket& client, int milliseconds);

    const Response response;
    juce::StreamingSocket listener;
    std::atomic<int> requests { 0 };
    juce::CriticalSection lineLock;
    juce::String requestLine;

    JUCE_DECLARE_NON_COPYABLE (LocalHttpServer)
};
