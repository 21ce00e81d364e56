// The algorithm context of every component: one pointer per field, in field-index order.
#pragma once

#include <AAX.h>
#include <AAX_Enums.h>

#include <cstddef>

namespace AAXClasses
{
    class JuceAAX_Processor;

    // Contents of the plug-in-instance private-data block.
    struct PluginInstanceInfo
    {
        JuceAAX_Processor* parameters;
    };

    struct JUCEAlgorithmContext
    {
        float** inputChannels;
        float** outputChannels;
        std::int32_t* bufferSize;
        std::int32_t* bypass;
        void* midiNodeIn;               // declared only for a processor that takes MIDI
        void* midiNodeOut;              // declared only for a processor that makes MIDI
        PluginInstanceInfo* pluginInstance;
        std::int32_t* isPrepared;
        float* const* meterTapBuffers;
        std::int32_t* sideChainBuffers;
    };

    struct JUCEAlgorithmIDs
    {
        enum : AAX_CFieldIndex
        {
            inputChannels    = 0,
            outputChannels   = 1,
            bufferSize       = 2,
            bypass           = 3,
            midiNodeIn       = 4,
            midiNodeOut      = 5,
            pluginInstance   = 6,
            preparedFlag     = 7,
            meterTapBuffers  = 8,
            sideChainBuffers = 9
        };
    };

    static_assert (offsetof (JUCEAlgorithmContext, pluginInstance) == JUCEAlgorithmIDs::pluginInstance * sizeof (void*));
    static_assert (offsetof (JUCEAlgorithmContext, sideChainBuffers) == JUCEAlgorithmIDs::sideChainBuffers * sizeof (void*));
    static_assert (sizeof (PluginInstanceInfo) == 8);
}
