// Stand-in for the few AAX kit types and values that the plug-in's AAX
// description and its host use. Written for this project from the values the
// description needs; it is not Avid's kit.
#pragma once

#include <cstdint>

using AAX_Result = std::int32_t;
using AAX_CTypeID = std::uint32_t;
using AAX_CPropertyValue = std::int32_t;
using AAX_CFieldIndex = std::uint32_t;
using AAX_CProcPtrID = std::int32_t;
using AAX_CBoolean = std::uint8_t;

//==============================================================================
// Results
enum : AAX_Result
{
    AAX_SUCCESS = 0,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_UNKNOWN_EXCEPTION = -20042
};

// Answers of the library's exported entry points.
enum : std::int32_t
{
    ACF_OK = 0,
    ACF_FALSE = 1,
    ACF_E_NOTIMPL = (std::int32_t) 0x80004001,
    ACF_E_NOINTERFACE = (std::int32_t) 0x80004002,
    ACF_E_UNEXPECTED = (std::int32_t) 0x8000FFFF
};

//==============================================================================
// Property IDs used by the description
enum AAX_EProperty : std::int32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_PlugInID_AudioSuite = 14,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_CanBypass = 60,
    AAX_eProperty_SupportsSideChainInput = 116,
    AAX_eProperty_UsesHostGenericEditor = 151,
    AAX_eProperty_Constraint_MultiMonoSupport = 304,
    AAX_eProperty_ObservesTransportState = 309
};

// Creation procedures an effect registers.
enum : AAX_CProcPtrID
{
    kAAX_ProcPtrID_Create_EffectParameters = 0,
    kAAX_ProcPtrID_Create_EffectGUI = 1
};

// Effect category "effect".
constexpr std::uint32_t AAX_ePlugInCategory_Effect = 0x00002000;

enum AAX_EMIDINodeType : std::int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1
};

// Port type of the bypass data-in port.
constexpr std::int32_t AAX_eDataInPortType_Buffered = 1;

//==============================================================================
// Stem formats: signed layout index in the upper 16 bits, channel count in the lower.
constexpr std::uint32_t AAX_MakeStemFormat (int index, int channels) noexcept
{
    return ((std::uint32_t) (index & 0xFFFF) << 16) | (std::uint32_t) (channels & 0xFFFF);
}

constexpr int AAX_StemFormatIndex (std::uint32_t format) noexcept      { return (std::int16_t) (format >> 16); }
constexpr int AAX_StemFormatChannelCount (std::uint32_t format) noexcept { return (int) (format & 0xFFFF); }

enum AAX_EStemFormat : std::uint32_t
{
    AAX_eStemFormat_Mono        = AAX_MakeStemFormat (0, 1),
    AAX_eStemFormat_Stereo      = AAX_MakeStemFormat (1, 2),
    AAX_eStemFormat_LCR         = AAX_MakeStemFormat (2, 3),
    AAX_eStemFormat_LCRS        = AAX_MakeStemFormat (3, 4),
    AAX_eStemFormat_Quad        = AAX_MakeStemFormat (4, 4),
    AAX_eStemFormat_5_0         = AAX_MakeStemFormat (5, 5),
    AAX_eStemFormat_5_1         = AAX_MakeStemFormat (6, 6),
    AAX_eStemFormat_6_0         = AAX_MakeStemFormat (7, 6),
    AAX_eStemFormat_6_1         = AAX_MakeStemFormat (8, 7),
    AAX_eStemFormat_7_0_SDDS    = AAX_MakeStemFormat (9, 7),
    AAX_eStemFormat_7_1_SDDS    = AAX_MakeStemFormat (10, 8),
    AAX_eStemFormat_7_0_DTS     = AAX_MakeStemFormat (11, 7),
    AAX_eStemFormat_7_1_DTS     = AAX_MakeStemFormat (12, 8),
    AAX_eStemFormat_7_1_2       = AAX_MakeStemFormat (13, 10),
    AAX_eStemFormat_Ambi_1_ACN  = AAX_MakeStemFormat (14, 4),
    AAX_eStemFormat_Ambi_2_ACN  = AAX_MakeStemFormat (18, 9),
    AAX_eStemFormat_Ambi_3_ACN  = AAX_MakeStemFormat (19, 16),
    AAX_eStemFormat_7_0_2       = AAX_MakeStemFormat (20, 9),
    AAX_eStemFormat_5_0_2       = AAX_MakeStemFormat (21, 7),
    AAX_eStemFormat_5_1_2       = AAX_MakeStemFormat (22, 8),
    AAX_eStemFormat_5_0_4       = AAX_MakeStemFormat (23, 9),
    AAX_eStemFormat_5_1_4       = AAX_MakeStemFormat (24, 10),
    AAX_eStemFormat_7_0_4       = AAX_MakeStemFormat (25, 11),
    AAX_eStemFormat_7_1_4       = AAX_MakeStemFormat (26, 12),
    AAX_eStemFormat_9_0_4       = AAX_MakeStemFormat (27, 13),
    AAX_eStemFormat_9_1_4       = AAX_MakeStemFormat (28, 14),
    AAX_eStemFormat_9_0_6       = AAX_MakeStemFormat (29, 15),
    AAX_eStemFormat_9_1_6       = AAX_MakeStemFormat (30, 16),
    AAX_eStemFormat_Ambi_4_ACN  = AAX_MakeStemFormat (31, 25),
    AAX_eStemFormat_Ambi_5_ACN  = AAX_MakeStemFormat (32, 36),
    AAX_eStemFormat_Ambi_6_ACN  = AAX_MakeStemFormat (33, 49),
    AAX_eStemFormat_Ambi_7_ACN  = AAX_MakeStemFormat (34, 64),
    AAX_eStemFormat_7_0_6       = AAX_MakeStemFormat (35, 13),
    AAX_eStemFormat_7_1_6       = AAX_MakeStemFormat (36, 14),

    // No format: index -100, no channels.
    AAX_eStemFormat_None        = AAX_MakeStemFormat (-100, 0),

    // A channel layout that has no stem format.
    AAX_eStemFormat_INT32_MAX   = 0x7FFFFFFF
};

static_assert (AAX_eStemFormat_None == 0xFF9C0000u, "no-format value");

//==============================================================================
// Feature identifiers that a host's description interface answers about.
struct AAX_Feature_UID
{
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

inline bool operator== (const AAX_Feature_UID& a, const AAX_Feature_UID& b) noexcept
{
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
        return false;

    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i])
            return false;

    return true;
}

// {729DD3E6-D3DC-484C-9169-F064A012601D}: the host's stem-format support.
constexpr AAX_Feature_UID AAXATTR_ClientFeature_StemFormat
    { 0x729DD3E6, 0xD3DC, 0x484C, { 0x91, 0x69, 0xF0, 0x64, 0xA0, 0x12, 0x60, 0x1D } };
