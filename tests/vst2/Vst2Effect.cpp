/*
 * Reads the effect record returned by the plug-in's entry point as raw bytes at fixed 64-bit
 * offsets, copying each field out with memcpy so that no struct layout of ours has to match the
 * plug-in's. Every call into the plug-in goes through a function pointer read from the record, and
 * the record itself is passed back as the first argument. Audio vectors are turned into arrays of
 * channel pointers for the process calls. The close opcode is sent at most once, whether from
 * close() or the destructor, guarded by the closed flag.
 */
#include "Vst2Effect.h"

#include <algorithm>
#include <cstring>

namespace
{
    using Dispatcher = std::intptr_t (*) (void*, std::int32_t, std::int32_t, std::intptr_t, void*, float);
    using SetParameter = void (*) (void*, std::int32_t, float);
    using GetParameter = float (*) (void*, std::int32_t);
    using ProcessFloat = void (*) (void*, float**, float**, std::int32_t);
    using ProcessDouble = void (*) (void*, double**, double**, std::int32_t);

    // Every offset constant in the header assumes 8-byte pointers, so a build with another pointer
    // size stops here instead of reading the wrong bytes.
    static_assert (sizeof (void*) == 8, "the offsets are those of the 64-bit record");

    template <typename Sample>
    std::vector<Sample*> channelPointers (std::vector<std::vector<Sample>>& channels)
    {
        // The pointers stay valid only while the channel vectors are not resized, so they are
        // rebuilt on each process call.
        std::vector<Sample*> pointers;

        for (auto& c : channels)
            pointers.push_back (c.data());

        return pointers;
    }
}

Vst2Effect::Vst2Effect (void* r) : record (static_cast<unsigned char*> (r)) {}

Vst2Effect::~Vst2Effect()
{
    close();
}

std::int32_t Vst2Effect::int32At (std::size_t offset) const
{
    std::int32_t v;
    // Copying bytes out avoids a misaligned or type-punned read of the plug-in's memory.
    std::memcpy (&v, record + offset, sizeof v);
    return v;
}

const void* Vst2Effect::pointerAt (std::size_t offset) const
{
    const void* p;
    std::memcpy (&p, record + offset, sizeof p);
    return p;
}

template <typename Fn>
Fn Vst2Effect::functionAt (std::size_t offset) const
{
    Fn f;
    std::memcpy (&f, record + offset, sizeof f);
    return f;
}

std::intptr_t Vst2Effect::dispatch (std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt)
{
    return functionAt<Dispatcher> (dispatcherOffset) (record, opcode, index, value, ptr, opt);
}

std::string Vst2Effect::dispatchForText (std::int32_t opcode, std::int32_t index, std::intptr_t& result)
{
    // 256 marker bytes: if the plug-in writes no terminating zero, find returns the end and the
    // whole buffer becomes the text.
    std::vector<char> buffer (256, '\x7f');
    result = dispatch (opcode, index, 0, buffer.data());
    const auto end = std::find (buffer.begin(), buffer.end(), '\0');
    return { buffer.begin(), end };
}

float Vst2Effect::getParameter (std::int32_t index)
{
    return functionAt<GetParameter> (getParameterOffset) (record, index);
}

void Vst2Effect::setParameter (std::int32_t index, float value)
{
    functionAt<SetParameter> (setParameterOffset) (record, index, value);
}

void Vst2Effect::processReplacing (std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out)
{
    auto ins = channelPointers (in);
    auto outs = channelPointers (out);
    // The sample count comes from the first output channel, so out must not be empty and every
    // channel is taken to be that long.
    functionAt<ProcessFloat> (processReplacingOffset) (record, ins.data(), outs.data(), (std::int32_t) out.front().size());
}

void Vst2Effect::processDoubleReplacing (std::vector<std::vector<double>>& in, std::vector<std::vector<double>>& out)
{
    auto ins = channelPointers (in);
    auto outs = channelPointers (out);
    functionAt<ProcessDouble> (processDoubleReplacingOffset) (record, ins.data(), outs.data(), (std::int32_t) out.front().size());
}

void Vst2Effect::close()
{
    if (! closed)
    {
        // The flag is set before the call, so close reached again during or after the dispatch
        // sends nothing more.
        closed = true;
        dispatch (closeOpcode);
    }
}
