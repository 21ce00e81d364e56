#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace
{
    // Every poll waits at most this long, so a stop request or the deadline is seen within about
    // 50 ms.
    constexpr int pollSliceMs = 50;
    // A head that passes 64 KiB without a blank line ends reading; the connection is then held
    // open, not answered.
    constexpr std::size_t maxRequestBytes = 64 * 1024;

    std::string trim (const std::string& text)
    {
        const auto first = text.find_first_not_of (" \t");
        if (first == std::string::npos)
            return {};

        const auto last = text.find_last_not_of (" \t\r");
        return text.substr (first, last - first + 1);
    }

    const char* reasonPhrase (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 202: return "Accepted";
            case 204: return "No Content";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            // Unknown codes still get a phrase, so the status line keeps three parts.
            default:  return "Status";
        }
    }

    // Parses the head of a request; false when it is not HTTP.
    bool parseHead (const std::string& head, LoopbackHttpServer::Request& request)
    {
        std::size_t lineStart = 0;
        bool firstLine = true;

        while (lineStart < head.size())
        {
            auto lineEnd = head.find ("\r\n", lineStart);
            if (lineEnd == std::string::npos)
                lineEnd = head.size();

            const auto line = head.substr (lineStart, lineEnd - lineStart);
            // Skips the CRLF. On the last line lineEnd equals the size, so lineStart moves past
            // the end and the loop stops.
            lineStart = lineEnd + 2;

            if (firstLine)
            {
                firstLine = false;
                const auto space1 = line.find (' ');
                // The request line needs two spaces. For example, "GET /x HTTP/1.1" gives GET, /x
                // and HTTP/1.1, with everything after the second space taken as the version.
                const auto space2 = line.find (' ', space1 + 1);

                if (space1 == std::string::npos || space2 == std::string::npos)
                    return false;

                request.method = line.substr (0, space1);
                request.target = line.substr (space1 + 1, space2 - space1 - 1);
                request.version = line.substr (space2 + 1);
                continue;
            }

            if (line.empty())
                continue;

            const auto colon = line.find (':');
            if (colon == std::string::npos)
                return false;

            // Names keep their case; values are trimmed, and repeated headers are all kept in
            // order of arrival.
            request.headers.emplace_back (line.substr (0, colon), trim (line.substr (colon + 1)));
        }

        // False only for an empty head, since a first line is consumed whenever any text exists.
        return ! firstLine;
    }

    void sendAll (int fd, const std::string& data)
    {
        std::size_t sent = 0;

        while (sent < data.size())
        {
            // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; a failed or zero send stops
            // sending the rest.
            const auto n = ::send (fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;

            sent += static_cast<std::size_t> (n);
        }
    }
}

LoopbackHttpServer::LoopbackHttpServer (Script scriptToUse, std::chrono::milliseconds lifetime)
    : script (std::move (scriptToUse)),
      deadline (std::chrono::steady_clock::now() + lifetime)
{
    listenFd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        throw std::runtime_error ("socket failed");

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    address.sin_port = 0;

    socklen_t length = sizeof (address);

    if (::bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (listenFd, 16) != 0
        || ::getsockname (listenFd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        ::close (listenFd);
        throw std::runtime_error ("cannot listen on 127.0.0.1");
    }

    port = ntohs (address.sin_port);
    // Started last, once the socket and port are ready, since run uses listenFd.
    thread = std::thread ([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stopRequested = true;
    // The accept loop sees the flag within a poll slice and joins every connection thread before
    // returning, so the socket is closed only afterwards.
    thread.join();
    ::close (listenFd);
}

std::string LoopbackHttpServer::urlFor (const std::string& target) const
{
    return "http://127.0.0.1:" + std::to_string (port) + target;
}

int LoopbackHttpServer::getNumConnections() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return numConnections;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return requests;
}

bool LoopbackHttpServer::waitForConnections (int n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard (lock);
    // True once at least n connections have been accepted, false if the timeout passes first; run
    // notifies after each accept.
    return changed.wait_for (guard, timeout, [&] { return numConnections >= n; });
}

std::string LoopbackHttpServer::makeResponse (int status,
                                              const std::string& body,
                                              const std::vector<std::pair<std::string, std::string>>& headers)
{
    std::string response = "HTTP/1.1 " + std::to_string (status) + " " + reasonPhrase (status) + "\r\n";

    for (const auto& [name, value] : headers)
        response += name + ": " + value + "\r\n";

    // A 204 gets no Content-Length; every reply announces that the connection closes.
    if (status != 204)
        response += "Content-Length: " + std::to_string (body.size()) + "\r\n";

    response += "Connection: close\r\n\r\n";
    response += body;
    return response;
}

bool LoopbackHttpServer::shouldStop() const
{
    return stopRequested || std::chrono::steady_clock::now() >= deadline;
}

void LoopbackHttpServer::run()
{
    std::vector<std::thread> connections;

    while (! shouldStop())
    {
        pollfd waiting { listenFd, POLLIN, 0 };

        // A timeout or a poll error both just start the next pass, which checks shouldStop again.
        if (::poll (&waiting, 1, pollSliceMs) <= 0)
            continue;

        const int clientFd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (clientFd < 0)
            continue;

        {
            const std::lock_guard<std::mutex> guard (lock);
            ++numConnections;
        }
        changed.notify_all();

        // Connection threads are kept and joined after the loop ends, so none outlives run.
        connections.emplace_back ([this, clientFd] { serve (clientFd); });
    }

    for (auto& connection : connections)
        connection.join();
}

void LoopbackHttpServer::serve (int clientFd)
{
    std::string received;
    std::size_t headEnd = std::string::npos;

    // Read the request head; a client that sends no HTTP (or nothing) is
    // simply held until it gives up.
    while (headEnd == std::string::npos && received.size() < maxRequestBytes && ! shouldStop())
    {
        pollfd waiting { clientFd, POLLIN, 0 };
        if (::poll (&waiting, 1, pollSliceMs) <= 0)
            continue;

        char buffer[4096];
        const auto n = ::recv (clientFd, buffer, sizeof (buffer), 0);

        if (n <= 0)
        {
            ::close (clientFd);
            return;
        }

        received.append (buffer, static_cast<std::size_t> (n));
        headEnd = received.find ("\r\n\r\n");
    }

    Request request;

    // A head that was never completed, because of a stop or the size limit, or that cannot be
    // parsed, is held open and not answered.
    if (headEnd == std::string::npos || ! parseHead (received.substr (0, headEnd), request))
    {
        holdOpen (clientFd);
        return;
    }

    // The body is whatever arrived after the blank line in the same reads; nothing more is read
    // for it.
    request.body = received.substr (headEnd + 4);

    std::string answer;
    {
        const std::lock_guard<std::mutex> guard (lock);
        const int index = static_cast<int> (requests.size());
        requests.push_back (request);
        // The index is the request's position across all connections, counted from 0. The script
        // runs under the lock, so indices and recorded requests stay in step.
        answer = script (index, request);
    }
    changed.notify_all();

    if (answer.empty())
    {
        holdOpen (clientFd);
        return;
    }

    sendAll (clientFd, answer);
    ::shutdown (clientFd, SHUT_WR);
    holdOpen (clientFd);
}

void LoopbackHttpServer::holdOpen (int clientFd)
{
    // Until the client closes, or the server stops.
    while (! shouldStop())
    {
        pollfd waiting { clientFd, POLLIN, 0 };
        if (::poll (&waiting, 1, pollSliceMs) <= 0)
            continue;

        char buffer[4096];
        // Incoming data is read and discarded; zero or an error means the client has gone.
        if (::recv (clientFd, buffer, sizeof (buffer), 0) <= 0)
            break;
    }

    ::close (clientFd);
}
