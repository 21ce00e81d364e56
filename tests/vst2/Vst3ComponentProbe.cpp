#include "Vst3ComponentProbe.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

namespace
{
    // The factory object as the module lays it out: a pointer to its table of
    // operations, each taking the object first. The table starts with the three
    // reference-counting operations, then the factory's own. Calling through
    // plain function pointers needs no class of ours that merely looks like the
    // module's (which would be a call through the wrong type).
    struct FactoryOperations
    {
        std::int32_t (*queryInterface) (void* self, const char* iid, void** object);
        std::uint32_t (*addRef) (void* self);
        std::uint32_t (*release) (void* self);
        std::int32_t (*getFactoryInfo) (void* self, void* info);
        std::int32_t (*countClasses) (void* self);
        std::int32_t (*getClassInfo) (void* self, std::int32_t index, void* info);
    };

    // The module's factory object, reached only through its table.
    class Factory
    {
    public:
        explicit Factory (void* objectIn) : object (objectIn)
        {
            std::memcpy (&operations, object, sizeof (operations));
        }

        std::int32_t countClasses() { return operations->countClasses (object); }
        std::int32_t getClassInfo (std::int32_t index, void* info) { return operations->getClassInfo (object, index, info); }
        std::uint32_t release() { return operations->release (object); }

    private:
        void* object;
        const FactoryOperations* operations = nullptr;
    };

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
    using GetFactory = void* (*)();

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

    if (auto* object = getFactory())
    {
        Factory factory (object);

        // Class record: 16-byte ID, cardinality, category[32], name[64].
        std::vector<unsigned char> info (512, 0);

        if (factory.countClasses() >= 1 && factory.getClassInfo (0, info.data()) == resultOk)
        {
            ClassId bytes;
            std::memcpy (bytes.data(), info.data(), bytes.size());
            id = bytes;
        }
        else
        {
            error = "no class 0";
        }

        factory.release();
    }
    else
    {
        error = "no factory";
    }

    if (exit != nullptr)
        exit();

    return id;
}
