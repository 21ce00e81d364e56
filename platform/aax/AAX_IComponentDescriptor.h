#pragma once

#include "AAX.h"

class AAX_IPropertyMap;

// The real-time processing procedure: one context pointer per instance to process.
using AAX_CProcessProc = void (*) (void* const instancesBegin[], const void* instancesEnd);

// Describes one variant of an effect: the fields of its algorithm context, in
// field-index order, and its processing procedure.
class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;

    virtual AAX_Result AddAudioIn (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddSideChainIn (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, std::int32_t stemFormat, const char* name) = 0;
    virtual AAX_Result AddDataInPort (AAX_CFieldIndex field, std::uint32_t packetSize, std::int32_t portType) = 0;
    virtual AAX_Result AddMIDINode (AAX_CFieldIndex field, AAX_EMIDINodeType nodeType,
                                    const char* nodeName, std::uint32_t channelMask) = 0;
    virtual AAX_Result AddPrivateData (AAX_CFieldIndex field, std::int32_t dataSize) = 0;
    virtual AAX_Result AddMeters (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, std::uint32_t meterCount) = 0;

    // A new, empty property map owned by the descriptor.
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;

    virtual AAX_Result AddProcessProc_Native (AAX_CProcessProc processProc, AAX_IPropertyMap* properties) = 0;
};
