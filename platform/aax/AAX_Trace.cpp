/*
 * Formats each trace line into a 1024-byte buffer and sends it to the host set by the innermost
 * AAX_ScopedTraceHost, or to standard error.
 */
#include "AAX_Trace.h"

#include "AAX_IHost.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace
{
    std::atomic<AAX_IHost*> traceHost { nullptr };
}

void AAX_Trace (const char* format, ...)
{
    char text[1024];

    va_list args;
    va_start (args, format);
    // vsnprintf truncates longer text to fit the buffer and always terminates it.
    std::vsnprintf (text, sizeof (text), format, args);
    va_end (args);

    if (auto* host = traceHost.load())
        host->Trace (text);
    else
        std::fprintf (stderr, "%s\n", text);
}

// exchange saves the earlier host, so nested scopes restore their targets in reverse order.
AAX_ScopedTraceHost::AAX_ScopedTraceHost (AAX_IHost* host)
    : previous (traceHost.exchange (host))
{
}

AAX_ScopedTraceHost::~AAX_ScopedTraceHost()
{
    traceHost.store (previous);
}
