#if defined(_WIN32)
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include "support/LocalHttpServer.h"
#include "support/Deadline.h"

#include <cerrno>
#include <limits>

namespace
{
#if defined(_WIN32)
// Winsock's send blocks until the bytes are in the socket's buffer, and raises no signal.
long sendSome (int handle, const char* bytes, size_t size)
{
    // At most 64 KiB per call keeps the length within Winsock's int; sendAll loops for the rest.
    return ::send ((SOCKET) handle, bytes, (int) juce::jmin (size, (size_t) 65536), 0);
}

bool wouldBlock()
{
    // Winsock send blocks instead of reporting would-block, so any negative result ends sendAll.
    return false;
}

bool peerHungUp (int handle)
{
    // Only called when the socket is readable, so this does not block.
    char probe;
    return ::recv ((SOCKET) handle, &probe, 1, MSG_PEEK) == 0;
}
#else
long sendSome (int handle, const char* bytes, size_t size)
{
    // Without MSG_NOSIGNAL a client that hung up would end the whole test program with SIGPIPE.
    return (long) ::send (handle, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool wouldBlock()
{
    // Read right after the failed send, before another call can change errno.
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

bool peerHungUp (int handle)
{
    char probe;
    // A peek returning 0 means the peer closed; data or -1 with nothing to read does not.
    return ::recv (handle, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}
#endif

juce::String reasonPhrase (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}
} // namespace

LocalHttpServer::LocalHttpServer (Response responseToServe)
    : juce::Thread ("Local HTTP server")
    , response (std::move (responseToServe))
{
    // If binding fails the thread never starts, so isListening() reports false.
    if (listener.createListener (0, "127.0.0.1"))
        startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    // Every wait in run() and serve() polls in 20 ms steps, so the thread notices the stop request
    // quickly.
    stopThread (5000);
    listener.close();
}

bool LocalHttpServer::isListening() const
{
    return listener.getBoundPort() > 0 && isThreadRunning();
}

juce::URL LocalHttpServer::url (const juce::String& path) const
{
    return juce::URL ("http://127.0.0.1:" + juce::String (listener.getBoundPort()) + path);
}

int LocalHttpServer::requestCount() const
{
    return requests.load();
}

juce::String LocalHttpServer::lastRequestLine() const
{
    const juce::ScopedLock lock (lineLock);
    return requestLine;
}

bool LocalHttpServer::waitForRequests (int count, int timeoutMs) const
{
    const Deadline deadline (timeoutMs);

    while (requests.load() < count)
    {
        if (deadline.hasPassed())
            return false;

        juce::Thread::sleep (5);
    }

    return true;
}

void LocalHttpServer::run()
{
    while (! threadShouldExit())
    {
        // Polled, so that stopping never waits on a blocked accept.
        if (listener.waitUntilReady (true, 20) != 1)
            continue;

        if (std::unique_ptr<juce::StreamingSocket> client { listener.waitForNextConnection() })
            serve (*client);
    }
}

void LocalHttpServer::serve (juce::StreamingSocket& client)
{
    const auto head = readRequestHead (client);

    if (head.isEmpty())
        return;

    {
        const juce::ScopedLock lock (lineLock);
        // Keeps only the request line, such as "GET /path HTTP/1.1", without its CRLF.
        requestLine = head.upToFirstOccurrenceOf ("\r\n", false, false);
    }

    // Counted after the line is stored, so a test that sees the new count reads this request's
    // line.
    ++requests;

    if (response.neverAnswer)
    {
        // With int's maximum the limit is about 24.8 days, so only a stop or hang-up ends the
        // wait.
        waitUnlessStopped (client, std::numeric_limits<int>::max());
        return;
    }

    if (response.delayMs > 0 && ! waitUnlessStopped (client, response.delayMs))
        return;

    const auto body = response.body.toStdString();
    // Content-Length counts the body's UTF-8 bytes: a body of {"a":1} gives 7.
    const auto header =
        "HTTP/1.1 " + juce::String (response.status) + " " + reasonPhrase (response.status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + juce::String ((juce::int64) body.size()) +
        "\r\nConnection: close\r\n\r\n";
    const auto headerText = header.toStdString();

    // The body is sent only if the whole header went out.
    if (sendAll (client, headerText.data(), headerText.size()))
        sendAll (client, body.data(), body.size());
}

juce::String LocalHttpServer::readRequestHead (juce::StreamingSocket& client)
{
    juce::MemoryOutputStream head;
    char buffer[1024];

    // Only idle 20 ms polls add to waited, so the 5 s limit measures silence, not the whole read.
    for (int waited = 0; waited < 5000 && ! threadShouldExit();)
    {
        const auto ready = client.waitUntilReady (true, 20);

        // An error or an early close gives an empty head, and serve() drops the connection
        // uncounted.
        if (ready < 0)
            return {};

        if (ready == 0)
        {
            waited += 20;
            continue;
        }

        const auto got = client.read (buffer, (int) sizeof (buffer), false);

        if (got <= 0)
            return {};

        head.write (buffer, (size_t) got);

        // The whole text is searched again after each read, so a terminator split across two reads
        // is still found.
        if (head.toString().contains ("\r\n\r\n"))
            return head.toString();
    }

    return {};
}

bool LocalHttpServer::sendAll (juce::StreamingSocket& client, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);
    size_t sent = 0;

    while (sent < size)
    {
        if (threadShouldExit())
            return false;

        const auto result = sendSome (client.getRawSocketHandle(), bytes + sent, size - sent);

        if (result > 0)
        {
            sent += (size_t) result;
            continue;
        }

        // A full send buffer: wait up to 20 ms for it to drain, then retry.
        if (result < 0 && wouldBlock())
        {
            client.waitUntilReady (false, 20);
            continue;
        }

        return false;
    }

    return true;
}

bool LocalHttpServer::waitUnlessStopped (juce::StreamingSocket& client, int milliseconds)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! threadShouldExit())
    {
        // Unsigned subtraction gives the elapsed time even across a counter wrap.
        if (juce::Time::getMillisecondCounter() - start >= (juce::uint32) milliseconds)
            return true;

        // A client that hangs up makes its socket readable with nothing to read.
        if (client.waitUntilReady (true, 20) == 1 && peerHungUp (client.getRawSocketHandle()))
            return false;
    }

    return false;
}
