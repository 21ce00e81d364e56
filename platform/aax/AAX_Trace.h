#pragma once

class AAX_IHost;

// The kit's trace: printf-style; one line to the host that is registering,
// or to standard error outside a registration.
void AAX_Trace (const char* format, ...)
#if defined (__GNUC__)
    __attribute__ ((format (printf, 1, 2)))
#endif
    ;

// Sends the trace to host until destroyed.
class AAX_ScopedTraceHost
{
public:
    explicit AAX_ScopedTraceHost (AAX_IHost* host);
    ~AAX_ScopedTraceHost();

    AAX_ScopedTraceHost (const AAX_ScopedTraceHost&) = delete;
    AAX_ScopedTraceHost& operator= (const AAX_ScopedTraceHost&) = delete;

private:
    AAX_IHost* previous;
};
