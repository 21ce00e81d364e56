#pragma once

#include "AAX_IComponentDescriptor.h"
#include "CallLog.h"
#include "RecordingPropertyMap.h"

#include <memory>
#include <string>
#include <vector>

// Records a component's fields as "<kind> <field> [details]" lines.
class RecordingComponent final : public AAX_IComponentDescriptor
{
public:
    RecordingComponent (CallLog& logIn, std::string nameIn) : log (logIn), name (std::move (nameIn)) {}

    AAX_Result AddAudioIn (AAX_CFieldIndex f) override           { return field ("AddAudioIn", f); }
    AAX_Result AddAudioOut (AAX_CFieldIndex f) override          { return field ("AddAudioOut", f); }
    AAX_Result AddAudioBufferLength (AAX_CFieldIndex f) override { return field ("AddAudioBufferLength", f); }
    AAX_Result AddSideChainIn (AAX_CFieldIndex f) override       { return field ("AddSideChainIn", f); }

    AAX_Result AddAuxOutputStem (AAX_CFieldIndex f, std::int32_t format, const char* stemName) override
    {
        return field ("AddAuxOutputStem", f, std::to_string (format) + " " + stemName);
    }

    AAX_Result AddDataInPort (AAX_CFieldIndex f, std::uint32_t packetSize, std::int32_t portType) override
    {
        return field ("AddDataInPort", f, std::to_string (packetSize) + " " + std::to_string (portType));
    }

    AAX_Result AddMIDINode (AAX_CFieldIndex f, AAX_EMIDINodeType type, const char* nodeName, std::uint32_t mask) override
    {
        return field ("AddMIDINode", f, std::to_string ((int) type) + " " + nodeName + " " + std::to_string (mask));
    }

    AAX_Result AddPrivateData (AAX_CFieldIndex f, std::int32_t size) override
    {
        return field ("AddPrivateData", f, std::to_string (size));
    }

    AAX_Result AddMeters (AAX_CFieldIndex f, const AAX_CTypeID*, std::uint32_t count) override
    {
        return field ("AddMeters", f, std::to_string (count));
    }

    AAX_IPropertyMap* NewPropertyMap() override
    {
        log.add (name + ".NewPropertyMap");
        maps.push_back (std::make_unique<RecordingPropertyMap> (log, name + ".properties"));
        return maps.back().get();
    }

    AAX_Result AddProcessProc_Native (AAX_CProcessProc proc, AAX_IPropertyMap* properties) override
    {
        const bool ownMap = ! maps.empty() && properties == maps.back().get();
        log.add (name + ".AddProcessProc_Native " + (proc != nullptr ? "proc" : "null") + (ownMap ? " map" : " other"));
        processProc = proc;
        processProperties = dynamic_cast<RecordingPropertyMap*> (properties);
        return AAX_SUCCESS;
    }

    AAX_CProcessProc processProc = nullptr;
    RecordingPropertyMap* processProperties = nullptr;

private:
    AAX_Result field (const char* kind, AAX_CFieldIndex f, const std::string& details = {})
    {
        log.add (name + "." + kind + " " + std::to_string (f) + (details.empty() ? "" : " " + details));
        return AAX_SUCCESS;
    }

    CallLog& log;
    std::string name;
    std::vector<std::unique_ptr<RecordingPropertyMap>> maps;
};
