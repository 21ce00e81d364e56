#include "JuceAAX_Processor.h"

#include "AAXAlgorithmContext.h"
#include "AAXDescription.h"
#include "AAXFormats.h"

#include "AAX_IController.h"

#include <cstring>

namespace AAXClasses
{
    namespace
    {
        constexpr double defaultSampleRate = 48000.0;
        constexpr int defaultMaxBufferLength = 1024;
    }

    JuceAAX_Processor::JuceAAX_Processor()
        : pluginInstance (halvorek::aax::createPluginInstance())
    {
    }

    JuceAAX_Processor::~JuceAAX_Processor()
    {
        Uninitialize();
    }

    AAX_IEffectParameters* JuceAAX_Processor::Create()
    {
        return new JuceAAX_Processor();
    }

    AAX_Result JuceAAX_Processor::Initialize (AAX_IController* controllerIn)
    {
        controller = controllerIn;
        return AAX_SUCCESS;
    }

    AAX_Result JuceAAX_Processor::Uninitialize()
    {
        if (prepared)
        {
            const juce::ScopedLock lock (pluginInstance->getCallbackLock());
            prepared = false;
            pluginInstance->releaseResources();
        }

        controller = nullptr;
        return AAX_SUCCESS;
    }

    bool JuceAAX_Processor::preparePlugin()
    {
        double sampleRate = defaultSampleRate;
        AAX_EStemFormat inputFormat = AAX_eStemFormat_Stereo;
        AAX_EStemFormat outputFormat = AAX_eStemFormat_Stereo;
        std::int32_t maxBufferLength = defaultMaxBufferLength;

        if (controller != nullptr)
        {
            controller->GetSampleRate (&sampleRate);
            controller->GetInputStemFormat (&inputFormat);
            controller->GetOutputStemFormat (&outputFormat);
            controller->GetMaxBufferLength (&maxBufferLength);
        }

        auto& processor = *pluginInstance;
        const juce::ScopedLock lock (processor.getCallbackLock());

        if (prepared)
        {
            prepared = false;
            processor.releaseResources();
        }

        if (! (sampleRate > 0.0) || maxBufferLength <= 0)
            return false;

        auto layout = processor.getBusesLayout();

        if (! layout.inputBuses.isEmpty())
            layout.inputBuses.getReference (0) = halvorek::aax::channelSetFromStemFormat (inputFormat);

        if (! layout.outputBuses.isEmpty())
            layout.outputBuses.getReference (0) = halvorek::aax::channelSetFromStemFormat (outputFormat);

        if (! processor.setBusesLayout (layout))
            return false;

        processor.setRateAndBufferSizeDetails (sampleRate, maxBufferLength);
        processor.prepareToPlay (sampleRate, maxBufferLength);
        midiBuffer.ensureSize (2048);
        prepared = true;
        return true;
    }

    AAX_Result JuceAAX_Processor::ResetFieldData (AAX_CFieldIndex field, void* data, std::uint32_t dataSize) const
    {
        if (data == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        switch (field)
        {
            case JUCEAlgorithmIDs::pluginInstance:
            {
                if (dataSize < sizeof (PluginInstanceInfo))
                    return AAX_ERROR_NULL_OBJECT;

                auto* info = static_cast<PluginInstanceInfo*> (data);
                info->parameters = const_cast<JuceAAX_Processor*> (this);
                break;
            }

            case JUCEAlgorithmIDs::preparedFlag:
            {
                if (dataSize < sizeof (std::int32_t))
                    return AAX_ERROR_NULL_OBJECT;

                const bool ok = const_cast<JuceAAX_Processor*> (this)->preparePlugin();
                const std::int32_t flag = ok ? 1 : 0;
                std::memcpy (data, &flag, sizeof (flag));
                break;
            }

            default:
                std::memset (data, 0, dataSize);
                break;
        }

        return AAX_SUCCESS;
    }

    void JuceAAX_Processor::process (const float* const* inputs, float* const* outputs, int numSamples, bool bypass)
    {
        auto& processor = *pluginInstance;
        const int numIn = processor.getTotalNumInputChannels();
        const int numOut = processor.getTotalNumOutputChannels();

        if (outputs == nullptr || numSamples <= 0 || numOut <= 0)
            return;

        for (int channel = 0; channel < numOut; ++channel)
            if (outputs[channel] == nullptr)
                return;

        for (int channel = 0; channel < numOut; ++channel)
        {
            const float* input = (inputs != nullptr && channel < numIn) ? inputs[channel] : nullptr;

            if (input == nullptr)
                std::memset (outputs[channel], 0, sizeof (float) * (size_t) numSamples);
            else if (input != outputs[channel])
                std::memcpy (outputs[channel], input, sizeof (float) * (size_t) numSamples);
        }

        juce::AudioBuffer<float> buffer (outputs, numOut, numSamples);
        const juce::ScopedLock lock (processor.getCallbackLock());

        if (! prepared || processor.isSuspended())
        {
            buffer.clear();
        }
        else if (bypass)
        {
            processor.processBlockBypassed (buffer, midiBuffer);
        }
        else
        {
            processor.processBlock (buffer, midiBuffer);
        }

        midiBuffer.clear();
    }

    void JuceAAX_Processor::algorithmCallback (void* const instancesBegin[], const void* instancesEnd)
    {
        for (auto* instance = instancesBegin; instance < static_cast<void* const*> (instancesEnd); ++instance)
        {
            const auto* context = static_cast<const JUCEAlgorithmContext*> (*instance);

            if (context == nullptr || context->pluginInstance == nullptr || context->isPrepared == nullptr
                || *context->isPrepared == 0 || context->pluginInstance->parameters == nullptr)
                continue;

            const int numSamples = context->bufferSize != nullptr ? *context->bufferSize : 0;
            const bool bypass = context->bypass != nullptr && *context->bypass != 0;

            context->pluginInstance->parameters->process (context->inputChannels, context->outputChannels,
                                                          numSamples, bypass);
        }
    }
}
