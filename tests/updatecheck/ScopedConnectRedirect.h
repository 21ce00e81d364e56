#pragma once

// While an object of this class lives, every TCP connection that this process
// opens to 127.0.0.1:fromPort goes to 127.0.0.1:toPort instead. It works by
// defining connect() in the test program, which the HTTP client library then
// calls in place of the C library's; every other connection passes unchanged.
// This aims a processor, whose update host is fixed by the build, at a test
// server without a hook in the product.
class ScopedConnectRedirect
{
public:
    ScopedConnectRedirect (int fromPort, int toPort);
    ~ScopedConnectRedirect();

    // Connections redirected since this object was made.
    int getNumRedirected() const;

    ScopedConnectRedirect (const ScopedConnectRedirect&) = delete;
    ScopedConnectRedirect& operator= (const ScopedConnectRedirect&) = delete;
};
