#pragma once

#include "AAX.h"

// The host's view of one plug-in instance: what the instance runs at.
class AAX_IController
{
public:
    virtual ~AAX_IController() = default;

    virtual AAX_Result GetSampleRate (double* sampleRate) const = 0;
    virtual AAX_Result GetInputStemFormat (AAX_EStemFormat* format) const = 0;
    virtual AAX_Result GetOutputStemFormat (AAX_EStemFormat* format) const = 0;

    // The largest buffer length that the processing procedure will be given.
    virtual AAX_Result GetMaxBufferLength (std::int32_t* length) const = 0;
};
