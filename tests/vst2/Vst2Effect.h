#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One effect created by the plug-in, seen through the bytes of the record
// that the entry point returned. The field offsets are those of the 64-bit
// VST2 effect record.
class Vst2Effect
{
public:
    static constexpr std::size_t magicOffset = 0;
    static constexpr std::size_t dispatcherOffset = 8;
    static constexpr std::size_t setParameterOffset = 24;
    static constexpr std::size_t getParameterOffset = 32;
    static constexpr std::size_t numProgramsOffset = 40;
    static constexpr std::size_t numParamsOffset = 44;
    static constexpr std::size_t numInputsOffset = 48;
    static constexpr std::size_t numOutputsOffset = 52;
    static constexpr std::size_t flagsOffset = 56;
    static constexpr std::size_t initialDelayOffset = 80;
    static constexpr std::size_t objectOffset = 96;
    static constexpr std::size_t uniqueIdOffset = 112;
    static constexpr std::size_t versionOffset = 116;
    static constexpr std::size_t processReplacingOffset = 120;
    static constexpr std::size_t processDoubleReplacingOffset = 128;

    static constexpr std::int32_t closeOpcode = 1;

    explicit Vst2Effect (void* record);

    // Closes the effect (the plug-in deletes it) unless already closed.
    ~Vst2Effect();

    Vst2Effect (const Vst2Effect&) = delete;
    Vst2Effect& operator= (const Vst2Effect&) = delete;

    std::int32_t int32At (std::size_t offset) const;
    const void* pointerAt (std::size_t offset) const;

    std::intptr_t dispatch (std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                            void* ptr = nullptr, float opt = 0.0f);

    // A text answer: the buffer is filled with a marker first, the text is
    // what stands before the first zero byte (or the whole buffer if none).
    std::string dispatchForText (std::int32_t opcode, std::int32_t index, std::intptr_t& result);

    float getParameter (std::int32_t index);
    void setParameter (std::int32_t index, float value);

    void processReplacing (std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out);
    void processDoubleReplacing (std::vector<std::vector<double>>& in, std::vector<std::vector<double>>& out);

    void close();

private:
    template <typename Fn>
    Fn functionAt (std::size_t offset) const;

    unsigned char* record;
    bool closed = false;
};
