/*
 * Records the component descriptor the plug-in builds during registration. Each field call becomes
 * one CallLog line in the form the class comment gives, and each returns AAX_SUCCESS. The Native
 * process procedure and its property map are also kept, so the instance harness can later call
 * that procedure directly. findMap turns the opaque properties pointer back into the host's
 * RecordingPropertyMap so it can be named.
 */
#pragma once

#include "AcfObject.h"
#include "CallLog.h"
#include "RecordingPropertyMap.h"

#include <AAX_Callbacks.h>
#include <AAX_IACFComponentDescriptor.h>
#include <AAX_UIDs.h>

#include <functional>
#include <string>

// A component descriptor that the host makes for the plug-in; records its
// fields as "<name>.<call> <field> [details]" lines.
class RecordingComponent final : public AAX_IACFComponentDescriptor
{
public:
    // findMap names the host's property map behind an interface pointer.
    RecordingComponent (CallLog& logIn, std::string nameIn,
                        std::function<RecordingPropertyMap* (IACFUnknown*)> findMapIn)
        : log (logIn), name (std::move (nameIn)), findMap (std::move (findMapIn))
    {
    }

    virtual ~RecordingComponent() = default;

    // Only the unknown and component-descriptor interfaces are offered; any other request gets
    // null and ACF_E_NOINTERFACE.
    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override
    {
        if (sameUid (iid, IID_IACFUnknown) || sameUid (iid, IID_IAAXComponentDescriptorV1))
            return handOut (static_cast<AAX_IACFComponentDescriptor*> (this), out);

        return refuse (out);
    }

    acfUInt32 ACFMETHODCALLTYPE AddRef() override  { return ++references; }
    acfUInt32 ACFMETHODCALLTYPE Release() override { return --references; }

    AAX_Result Clear() override                                      { return call ("Clear"); }
    // The reserved field's type number follows the index in the log.
    AAX_Result AddReservedField (AAX_CFieldIndex f, uint32_t type) override { return field ("AddReservedField", f, std::to_string (type)); }
    AAX_Result AddAudioIn (AAX_CFieldIndex f) override               { return field ("AddAudioIn", f); }
    AAX_Result AddAudioOut (AAX_CFieldIndex f) override              { return field ("AddAudioOut", f); }
    AAX_Result AddAudioBufferLength (AAX_CFieldIndex f) override     { return field ("AddAudioBufferLength", f); }
    AAX_Result AddSampleRate (AAX_CFieldIndex f) override            { return field ("AddSampleRate", f); }
    AAX_Result AddClock (AAX_CFieldIndex f) override                 { return field ("AddClock", f); }
    AAX_Result AddSideChainIn (AAX_CFieldIndex f) override           { return field ("AddSideChainIn", f); }
    // Only the field index is recorded, not the DMA mode.
    AAX_Result AddDmaInstance (AAX_CFieldIndex f, AAX_IDma::EMode) override { return field ("AddDmaInstance", f); }

    AAX_Result AddDataInPort (AAX_CFieldIndex f, uint32_t packetSize, AAX_EDataInPortType portType) override
    {
        return field ("AddDataInPort", f, std::to_string (packetSize) + " " + std::to_string ((int) portType));
    }

    AAX_Result AddAuxOutputStem (AAX_CFieldIndex f, int32_t format, const char stemName[]) override
    {
        return field ("AddAuxOutputStem", f, std::to_string (format) + " " + stemName);
    }

    AAX_Result AddPrivateData (AAX_CFieldIndex f, int32_t size, uint32_t options) override
    {
        // Options appear only when non-zero, e.g. (6, 8, 0) logs "<name>.AddPrivateData 6 8" and
        // (6, 8, 1) adds " options 1".
        return field ("AddPrivateData", f, std::to_string (size) + (options != 0 ? " options " + std::to_string (options) : ""));
    }

    AAX_Result AddMIDINode (AAX_CFieldIndex f, AAX_EMIDINodeType type, const char nodeName[], uint32_t mask) override
    {
        return field ("AddMIDINode", f, std::to_string ((int) type) + " " + nodeName + " " + std::to_string (mask));
    }

    AAX_Result AddMeters (AAX_CFieldIndex f, const AAX_CTypeID*, const uint32_t count) override
    {
        // Only the meter count is logged; the IDs are not read.
        return field ("AddMeters", f, std::to_string (count));
    }

    AAX_Result AddProcessProc_Native (AAX_CProcessProc proc, IACFUnknown* properties, AAX_CInstanceInitProc initProc,
                                      AAX_CBackgroundProc backgroundProc, AAX_CSelector*) override
    {
        // An unrecognised properties pointer logs as unknown-map and leaves processProperties
        // null.
        auto* map = findMap (properties);
        log.add (name + ".AddProcessProc_Native " + (proc != nullptr ? "proc " : "null ")
                 + (map != nullptr ? map->getName() : "unknown-map")
                 + (initProc != nullptr ? " init" : "") + (backgroundProc != nullptr ? " background" : ""));
        // A second call replaces the stored procedure and map.
        processProc = proc;
        processProperties = map;
        return AAX_SUCCESS;
    }

    AAX_Result AddProcessProc_TI (const char[], const char[], IACFUnknown*, const char[], const char[], AAX_CSelector*) override
    {
        // The TI variant is logged by name only; none of its arguments are recorded or kept.
        return call ("AddProcessProc_TI");
    }

    const std::string& getName() const noexcept { return name; }

    AAX_CProcessProc processProc = nullptr;
    RecordingPropertyMap* processProperties = nullptr;

private:
    AAX_Result call (const char* kind)
    {
        log.add (name + "." + kind);
        return AAX_SUCCESS;
    }

    AAX_Result field (const char* kind, AAX_CFieldIndex f, const std::string& details = {})
    {
        // Details follow a single space only when non-empty, so plain field calls end at the
        // index.
        log.add (name + "." + kind + " " + std::to_string (f) + (details.empty() ? "" : " " + details));
        return AAX_SUCCESS;
    }

    CallLog& log;
    std::string name;
    std::function<RecordingPropertyMap* (IACFUnknown*)> findMap;
    acfUInt32 references = 0;
};
