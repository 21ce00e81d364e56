#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Vst2Effect;

// A minimal VST2 host: loads the plug-in file once per process, creates
// effects through its entry point and answers their callbacks. Every
// callback opcode the plug-in sends is recorded.
class Vst2Host
{
public:
    // Host callback opcodes that this host answers.
    static constexpr std::int32_t hostAutomate = 0;
    static constexpr std::int32_t hostVersion = 1;
    static constexpr std::int32_t hostGetTime = 7;
    static constexpr std::int32_t hostGetCurrentProcessLevel = 23;

    static constexpr std::intptr_t hostVersionAnswer = 2400;
    static constexpr std::intptr_t processLevelRealtime = 2;

    // The loaded plug-in, or nullptr with the reason in loadError().
    static Vst2Host* get();
    static std::string loadError();

    // A new effect from the entry point, or nullptr when it returns none.
    std::unique_ptr<Vst2Effect> createEffect();

    std::vector<std::int32_t> opcodesSeen() const;

private:
    using EntryPoint = void* (*) (void* hostCallback);

    explicit Vst2Host (EntryPoint);

    static std::intptr_t callback (void* effect, std::int32_t opcode, std::int32_t index,
                                   std::intptr_t value, void* ptr, float opt);

    EntryPoint entry;
    mutable std::mutex logLock;
    std::vector<std::int32_t> opcodes;
};
