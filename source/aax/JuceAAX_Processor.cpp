/*
 * Runs one plug-in processor inside an AAX effect-parameters object. The host fills its algorithm
 * fields through ResetFieldData: the instance pointer, and the prepared flag, whose filling
 * prepares the processor for the controller's sample rate and stem formats. The static algorithm
 * callback reads those fields from each context and calls process. Preparing, releasing and
 * running the processor each happen under the processor's callback lock, and the prepared flag
 * they share is read and changed only under it.
 */
#include "JuceAAX_Processor.h"

#include "AAXAlgorithmContext.h"
#include "AAXDescription.h"
#include "AAXFormats.h"

#include <AAX_IController.h>

#include <cstring>

namespace AAXClasses
{
    namespace
    {
        // Used when there is no controller or the controller reports no rate.
        constexpr AAX_CSampleRate defaultSampleRate = 48000.0f;
    }

    JuceAAX_Processor::JuceAAX_Processor()
        : pluginInstance (halvorek::aax::createPluginInstance())
    {
    }

    JuceAAX_Processor::~JuceAAX_Processor()
    {
        // Releases the processor's resources before the pluginInstance member destroys it.
        JuceAAX_Processor::Uninitialize();
    }

    AAX_CEffectParameters* JuceAAX_Processor::Create()
    {
        return new JuceAAX_Processor();
    }

    void JuceAAX_Processor::releasePlugin()
    {
        if (prepared)
        {
            const juce::ScopedLock lock (pluginInstance->getCallbackLock());
            // The flag is cleared under the lock that process also holds, so no block runs against
            // a processor whose resources are being released.
            prepared = false;
            pluginInstance->releaseResources();
        }
    }

    AAX_Result JuceAAX_Processor::Uninitialize()
    {
        releasePlugin();
        return AAX_CEffectParameters::Uninitialize();
    }

    bool JuceAAX_Processor::preparePlugin()
    {
        AAX_CSampleRate sampleRate = defaultSampleRate;
        AAX_EStemFormat inputFormat = AAX_eStemFormat_Stereo;
        AAX_EStemFormat outputFormat = AAX_eStemFormat_Stereo;

        // The host's answers replace the defaults only where it gives them.
        if (const auto* controller = Controller())
        {
            // One format variable serves both queries; each default is replaced only when its own
            // query succeeds.
            AAX_CSampleRate rate = 0;
            AAX_EStemFormat format = AAX_eStemFormat_None;

            if (controller->GetSampleRate (&rate) == AAX_SUCCESS)
                sampleRate = rate;

            if (controller->GetInputStemFormat (&format) == AAX_SUCCESS)
                inputFormat = format;

            if (controller->GetOutputStemFormat (&format) == AAX_SUCCESS)
                outputFormat = format;
        }

        auto& processor = *pluginInstance;
        const juce::ScopedLock lock (processor.getCallbackLock());

        // A repeated preparation releases first, so prepareToPlay never runs twice without
        // releaseResources between the calls.
        if (prepared)
        {
            prepared = false;
            processor.releaseResources();
        }

        // The negated comparison also rejects a NaN rate, as well as zero and negative rates.
        if (! (sampleRate > 0.0f))
            return false;

        auto layout = processor.getBusesLayout();

        // Only bus 0 in each direction takes the host's stem format; any further buses keep their
        // current layouts.
        if (! layout.inputBuses.isEmpty())
            layout.inputBuses.getReference (0) = halvorek::aax::channelSetFromStemFormat (inputFormat);

        if (! layout.outputBuses.isEmpty())
            layout.outputBuses.getReference (0) = halvorek::aax::channelSetFromStemFormat (outputFormat);

        // On refusal, prepared stays false, so process writes silence.
        if (! processor.setBusesLayout (layout))
            return false;

        // The processor is always prepared for maxBlockLength rather than the host's block size;
        // process splits longer blocks to match.
        processor.setRateAndBufferSizeDetails ((double) sampleRate, maxBlockLength);
        processor.prepareToPlay ((double) sampleRate, maxBlockLength);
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
                // A buffer too small for the field is reported with the same code as a null one.
                if (dataSize < sizeof (PluginInstanceInfo))
                    return AAX_ERROR_NULL_OBJECT;

                auto* info = static_cast<PluginInstanceInfo*> (data);
                // The host calls this const method, but the algorithm needs a mutable pointer in
                // order to call process.
                info->parameters = const_cast<JuceAAX_Processor*> (this);
                break;
            }

            case JUCEAlgorithmIDs::preparedFlag:
            {
                if (dataSize < sizeof (std::int32_t))
                    return AAX_ERROR_NULL_OBJECT;

                // Preparation happens when the host asks for this field's initial value. A failure
                // writes 0, which makes algorithmCallback skip this instance.
                const bool ok = const_cast<JuceAAX_Processor*> (this)->preparePlugin();
                const std::int32_t flag = ok ? 1 : 0;
                std::memcpy (data, &flag, sizeof (flag));
                break;
            }

            default:
                // Any other field starts zeroed across its whole size.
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

        // Every output pointer must exist before any channel is written, so a partial set leaves
        // the block untouched.
        for (int channel = 0; channel < numOut; ++channel)
            if (outputs[channel] == nullptr)
                return;

        for (int channel = 0; channel < numOut; ++channel)
        {
            // Output channels past the input count, or with no input pointer, start silent.
            // In-place channels (input equal to output) are left as they are, so memcpy never gets
            // overlapping memory.
            const float* input = (inputs != nullptr && channel < numIn) ? inputs[channel] : nullptr;

            if (input == nullptr)
                std::memset (outputs[channel], 0, sizeof (float) * (size_t) numSamples);
            else if (input != outputs[channel])
                std::memcpy (outputs[channel], input, sizeof (float) * (size_t) numSamples);
        }

        const juce::ScopedLock lock (processor.getCallbackLock());

        // Each piece is a view into outputs at offset start: 2500 samples run as 1024, 1024 and
        // 452.
        for (int start = 0; start < numSamples; start += maxBlockLength)
        {
            juce::AudioBuffer<float> buffer (outputs, numOut, start, juce::jmin (maxBlockLength, numSamples - start));

            // An unprepared or suspended processor gives silence, even though the inputs were
            // copied over above.
            if (! prepared || processor.isSuspended())
                buffer.clear();
            else if (bypass)
                processor.processBlockBypassed (buffer, midiBuffer);
            else
                processor.processBlock (buffer, midiBuffer);

            // The buffer is cleared after each piece so events the processor wrote do not reach
            // the next piece.
            midiBuffer.clear();
        }
    }

    void JuceAAX_Processor::algorithmCallback (void* const instancesBegin[], const void* instancesEnd)
    {
        for (auto* instance = instancesBegin; instance < static_cast<void* const*> (instancesEnd); ++instance)
        {
            const auto* context = static_cast<const JUCEAlgorithmContext*> (*instance);

            // Skipped instances keep whatever is in their output buffers; nothing here writes
            // them.
            if (context == nullptr || context->pluginInstance == nullptr || context->isPrepared == nullptr
                || *context->isPrepared == 0 || context->pluginInstance->parameters == nullptr)
                continue;

            // A missing buffer-size field gives 0 samples, and process then returns at once.
            const int numSamples = context->bufferSize != nullptr ? *context->bufferSize : 0;
            const bool bypass = context->bypass != nullptr && *context->bypass != 0;

            context->pluginInstance->parameters->process (context->inputChannels, context->outputChannels,
                                                          numSamples, bypass);
        }
    }
}
