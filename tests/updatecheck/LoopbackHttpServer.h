#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for the update-check tests. It answers
// each request by a script, one connection per request (every answer closes
// the connection), and records what arrived. It runs on a thread of its own,
// stops by itself after its lifetime, and every wait in it is bounded.
class LoopbackHttpServer
{
public:
    struct Request
    {
        std::string method;
        std::string target;  // path and query, as sent
        std::string version;
        std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
        std::string body;
    };

    // Raw bytes to send back for the index-th request (0 for the first) of
    // this server's life. An empty answer means: keep the connection open and
    // never answer.
    using Script = std::function<std::string (int index, const Request&)>;

    explicit LoopbackHttpServer (Script script,
                                 std::chrono::milliseconds lifetime = std::chrono::seconds (20));
    ~LoopbackHttpServer();

    int getPort() const noexcept { return port; }
    std::string urlFor (const std::string& target) const;

    int getNumConnections() const;
    std::vector<Request> getRequests() const;

    // Waits until at least n connections were accepted; false on time-out.
    bool waitForConnections (int n, std::chrono::milliseconds timeout) const;

    // Builds a complete answer that closes the connection.
    static std::string makeResponse (int status,
                                     const std::string& body = {},
                                     const std::vector<std::pair<std::string, std::string>>& headers = {});

private:
    void run();
    void serve (int clientFd);
    void holdOpen (int clientFd);
    bool shouldStop() const;

    Script script;
    std::chrono::steady_clock::time_point deadline;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopRequested { false };

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    int numConnections = 0;
    std::vector<Request> requests;

    std::thread thread;
};
