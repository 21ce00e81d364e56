/*
 * Plays the host's controller for one instance. It reports the sample rate and stem formats fixed
 * at construction, and it keeps whatever latency the plug-in sets and reports it back. Meter,
 * cycle-count, time-of-day and MIDI queries are unimplemented, empty or ignored. A query for
 * effect parameters is forwarded to effectParameters, which the test must set first; until then it
 * is refused. PostPacket copies each packet's bytes under its field index and replaces any earlier
 * packet for that field.
 */
#pragma once

#include "AcfObject.h"

#include <AAX_IACFController.h>
#include <AAX_UIDs.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

// The host's controller of one plug-in instance: what the instance runs at.
// Like a host's, it also hands out the instance's effect parameters, which is
// how a GUI object finds its instance, and it keeps the last packet posted to
// each field of the algorithm context.
class TestController final : public AAX_IACFController
{
public:
    // Rate and formats stay fixed for the controller's life; nothing changes them.
    TestController (AAX_CSampleRate rateIn, AAX_EStemFormat inputIn, AAX_EStemFormat outputIn)
        : rate (rateIn), input (inputIn), output (outputIn)
    {
    }

    virtual ~TestController() = default;

    IACFUnknown* unknown() noexcept { return this; }

    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override
    {
        if (sameUid (iid, IID_IACFUnknown) || sameUid (iid, IID_IAAXControllerV1))
            return handOut (static_cast<AAX_IACFController*> (this), out);

        // Forwarded to the instance, so the caller receives the instance's own interface and
        // reference handling, not this controller.
        if (sameUid (iid, IID_IAAXEffectParametersV1) && effectParameters != nullptr)
            return effectParameters->QueryInterface (iid, out);

        return refuse (out);
    }

    acfUInt32 ACFMETHODCALLTYPE AddRef() override  { return ++references; }
    acfUInt32 ACFMETHODCALLTYPE Release() override { return --references; }

    AAX_Result GetEffectID (AAX_IString*) const override                           { return AAX_ERROR_UNIMPLEMENTED; }
    // Out pointers are written without a null check, so callers must pass valid ones.
    AAX_Result GetSampleRate (AAX_CSampleRate* value) const override               { *value = rate; return AAX_SUCCESS; }
    AAX_Result GetInputStemFormat (AAX_EStemFormat* format) const override         { *format = input; return AAX_SUCCESS; }
    AAX_Result GetOutputStemFormat (AAX_EStemFormat* format) const override        { *format = output; return AAX_SUCCESS; }
    // Reports 0 until the plug-in calls SetSignalLatency.
    AAX_Result GetSignalLatency (int32_t* samples) const override                  { *samples = latency; return AAX_SUCCESS; }
    AAX_Result GetCycleCount (AAX_EProperty, AAX_CPropertyValue*) const override   { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetTODLocation (AAX_CTimeOfDay*) const override                     { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result SetSignalLatency (int32_t samples) override                         { latency = samples; return AAX_SUCCESS; }
    // Accepted and discarded; nothing is stored.
    AAX_Result SetCycleCount (AAX_EProperty*, AAX_CPropertyValue*, int32_t) override { return AAX_SUCCESS; }
    AAX_Result GetCurrentMeterValue (AAX_CTypeID, float*) const override           { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetMeterPeakValue (AAX_CTypeID, float*) const override              { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result ClearMeterPeakValue (AAX_CTypeID) const override                    { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetMeterClipped (AAX_CTypeID, AAX_CBoolean*) const override         { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result ClearMeterClipped (AAX_CTypeID) const override                      { return AAX_ERROR_UNIMPLEMENTED; }
    // Zero meters, so a caller that loops over meters does nothing.
    AAX_Result GetMeterCount (uint32_t* count) const override                      { *count = 0; return AAX_SUCCESS; }
    AAX_Result GetNextMIDIPacket (AAX_CFieldIndex*, AAX_CMidiPacket*) override     { return AAX_ERROR_UNIMPLEMENTED; }

    AAX_Result PostPacket (AAX_CFieldIndex field, const void* data, uint32_t size) override
    {
        const auto* bytes = static_cast<const std::uint8_t*> (data);
        // The bytes are copied, so the caller may reuse its buffer. A size of 0 still records the
        // field, with an empty packet.
        packets[field].assign (bytes, bytes + size);
        return AAX_SUCCESS;
    }

    // The instance whose effect parameters this controller hands out.
    IACFUnknown* effectParameters = nullptr;

    // The last packet posted to each field.
    std::map<AAX_CFieldIndex, std::vector<std::uint8_t>> packets;

private:
    AAX_CSampleRate rate;
    AAX_EStemFormat input, output;
    int32_t latency = 0;
    acfUInt32 references = 0;
};
