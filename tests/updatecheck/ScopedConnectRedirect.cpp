#include "ScopedConnectRedirect.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace
{
    std::atomic<int> redirectFrom { -1 };
    std::atomic<int> redirectTo { -1 };
    std::atomic<int> numRedirected { 0 };

    using ConnectFunction = int (*) (int, const sockaddr*, socklen_t);

    ConnectFunction realConnect()
    {
        // RTLD_NEXT skips this definition, so the call reaches the C library's connect instead of
        // recursing into this one. The lookup runs once, on first use.
        static const auto function = reinterpret_cast<ConnectFunction> (dlsym (RTLD_NEXT, "connect"));
        return function;
    }
}

extern "C" int connect (int fd, const sockaddr* address, socklen_t length)
{
    const auto next = realConnect();

    if (next == nullptr)
    {
        errno = ENOSYS;
        return -1;
    }

    const int from = redirectFrom.load();
    const int to = redirectTo.load();

    if (from >= 0 && to >= 0 && address != nullptr && address->sa_family == AF_INET
        && length >= static_cast<socklen_t> (sizeof (sockaddr_in)))
    {
        sockaddr_in target;
        std::memcpy (&target, address, sizeof (target));

        if (target.sin_addr.s_addr == htonl (INADDR_LOOPBACK) && ntohs (target.sin_port) == from)
        {
            target.sin_port = htons (static_cast<uint16_t> (to));
            ++numRedirected;
            return next (fd, reinterpret_cast<const sockaddr*> (&target), sizeof (target));
        }
    }

    return next (fd, address, length);
}

// To is stored before from, and connect loads from before to. So a connect that sees the new from
// port also sees its target.
ScopedConnectRedirect::ScopedConnectRedirect (int fromPort, int toPort)
{
    numRedirected = 0;
    redirectTo = toPort;
    redirectFrom = fromPort;
}

ScopedConnectRedirect::~ScopedConnectRedirect()
{
    redirectFrom = -1;
    redirectTo = -1;
}

int ScopedConnectRedirect::getNumRedirected() const
{
    return numRedirected.load();
}
