#include "Vst3ComponentProbe.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

// Outside an anonymous namespace on purpose: the compiler must not assume
// that it knows every class implementing it, since the module does.
namespace halvorek::vst3probe
{
    // The start of the factory interface's table of operations: the three
    // reference-counting operations, then the factory's own.
    class Factory
    {
    public:
        virtual std::int32_t queryInterface (const char*, void**) = 0;
        virtual std::uint32_t addRef() = 0;
        virtual std::uint32_t release() = 0;
        virtual std::int32_t getFactoryInfo (void*) = 0;
        virtual std::int32_t countClasses() = 0;
        virtual std::int32_t getClassInfo (std::int32_t index, void* info) = 0;

    protected:
        ~Factory() = default;
    };
}

namespace
{
    using halvorek::vst3probe::Factory;

    constexpr std::int32_t resultOk = 0;
}

std::optional<Vst3ComponentProbe::ClassId> Vst3ComponentProbe::readComponentId (std::string& error)
{
    // Kept loaded: the module's framework leaves threads behind.
    auto* handle = dlopen (HALVOREK_VST3_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* why = dlerror();
        error = why != nullptr ? why : "dlopen failed";
        return std::nullopt;
    }

    using ModuleEntry = bool (*) (void*);
    using ModuleExit = bool (*)();
    using GetFactory = Factory* (*)();

    auto entry = reinterpret_cast<ModuleEntry> (dlsym (handle, "ModuleEntry"));
    auto exit = reinterpret_cast<ModuleExit> (dlsym (handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));

    if (getFactory == nullptr)
    {
        error = "no GetPluginFactory";
        return std::nullopt;
    }

    if (entry != nullptr && ! entry (handle))
    {
        error = "ModuleEntry failed";
        return std::nullopt;
    }

    std::optional<ClassId> id;

    if (auto* factory = getFactory())
    {
        // Class record: 16-byte ID, cardinality, category[32], name[64].
        std::vector<unsigned char> info (512, 0);

        if (factory->countClasses() >= 1 && factory->getClassInfo (0, info.data()) == resultOk)
        {
            ClassId bytes;
            std::memcpy (bytes.data(), info.data(), bytes.size());
            id = bytes;
        }
        else
        {
            error = "no class 0";
        }

        factory->release();
    }
    else
    {
        error = "no factory";
    }

    if (exit != nullptr)
        exit();

    return id;
}
