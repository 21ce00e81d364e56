#include "AaxLibrary.h"
#include "HalvorekAudioProcessor.h"
#include "RecordingHost.h"
#include "TestController.h"
#include "TestViewContainer.h"

#include <AAX_GUITypes.h>
#include <AAX_IACFEffectGUI.h>
#include <AAX_IACFEffectParameters.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // The host's reference to an object of the library, given back when the host is done.
    struct AcfRelease
    {
        void operator() (IACFUnknown* object) const { object->Release(); }
    };

    template <typename Interface>
    using AcfReference = std::unique_ptr<Interface, AcfRelease>;

    // Calls a creation procedure and asks the new object for one interface.
    template <typename Interface>
    AcfReference<Interface> createThrough (void* procedure, const acfIID& iid)
    {
        const auto create = reinterpret_cast<IACFUnknown* (AAX_CALLBACK *) ()> (procedure);
        IACFUnknown* object = create();
        Interface* wanted = nullptr;

        if (object == nullptr || object->QueryInterface (iid, reinterpret_cast<void**> (&wanted)) != ACF_OK)
            return nullptr;

        return AcfReference<Interface> (wanted);
    }

    // The procedures that one registration handed the host.
    RecordingHost& describedHost()
    {
        static RecordingHost host;
        static const bool registered = [] {
            IACFPluginDefinition* definition = nullptr;
            return AaxLibrary::get().registerPlugin (&host, &definition) == AAX_SUCCESS;
        }();

        EXPECT_TRUE (registered);
        return host;
    }

    // One plug-in instance run the way an AAX host runs it: effect parameters
    // from procedure 0, private data filled by the instance, one algorithm
    // context per block.
    class HostedInstance
    {
    public:
        explicit HostedInstance (AAX_EStemFormat format, AAX_EStemFormat outputFormat = AAX_eStemFormat_INT32_MAX)
            : controller ((AAX_CSampleRate) sampleRate, format,
                          outputFormat == AAX_eStemFormat_INT32_MAX ? format : outputFormat)
        {
            const auto& effect = *describedHost().effects.at (0);
            processProc = effect.components.at (0)->processProc;

            parameters = createThrough<AAX_IACFEffectParameters> (effect.procedures.at (kAAX_ProcPtrID_Create_EffectParameters), IID_IAAXEffectParametersV1);

            if (parameters == nullptr)
            {
                ADD_FAILURE() << "procedure 0 made no effect parameters";
                return;
            }

            controller.effectParameters = parameters.get();
            EXPECT_EQ (parameters->Initialize (controller.unknown()), AAX_SUCCESS);

            EXPECT_EQ (parameters->ResetFieldData (6, &instanceData, sizeof (instanceData)), AAX_SUCCESS);
            EXPECT_EQ (parameters->ResetFieldData (7, &preparedFlag, sizeof (preparedFlag)), AAX_SUCCESS);
            EXPECT_EQ (parameters->ResetFieldData (8, &meterData, sizeof (meterData)), AAX_SUCCESS);
            EXPECT_EQ (parameters->ResetFieldData (9, &sideChainData, sizeof (sideChainData)), AAX_SUCCESS);
        }

        ~HostedInstance()
        {
            if (parameters != nullptr)
                parameters->Uninitialize();
        }

        // Processes in place: the host's input and output buffers are the same.
        void process (std::vector<std::vector<float>>& channels, bool bypass)
        {
            std::vector<float*> pointers;

            for (auto& channel : channels)
                pointers.push_back (channel.data());

            std::int32_t length = (std::int32_t) channels.at (0).size();
            std::int32_t bypassFlag = bypass ? 1 : 0;

            std::array<void*, 10> context {};
            context[0] = pointers.data();
            context[1] = pointers.data();
            context[2] = &length;
            context[3] = &bypassFlag;
            context[6] = &instanceData;
            context[7] = &preparedFlag;
            context[8] = &meterData;
            context[9] = &sideChainData;

            void* const instances[] = { context.data() };
            processProc (instances, instances + 1);
        }

        TestController controller;
        AcfReference<AAX_IACFEffectParameters> parameters;
        AAX_CProcessProc processProc = nullptr;
        std::uint64_t instanceData = 0;
        std::int32_t preparedFlag = -1;
        std::uint64_t meterData = 1;
        std::uint64_t sideChainData = 1;
    };

    std::vector<std::vector<float>> testSignal (int channels, int blocks)
    {
        std::vector<std::vector<float>> signal ((size_t) channels, std::vector<float> ((size_t) (blockSize * blocks)));

        for (int c = 0; c < channels; ++c)
            for (size_t i = 0; i < signal[(size_t) c].size(); ++i)
                signal[(size_t) c][i] = 0.5f * (float) std::sin (2.0 * M_PI * (220.0 + 110.0 * c) * (double) i / sampleRate);

        return signal;
    }

    // Runs the signal through the hosted instance block by block.
    std::vector<std::vector<float>> runHosted (HostedInstance& instance, std::vector<std::vector<float>> signal, bool bypass)
    {
        const size_t total = signal[0].size();

        for (size_t start = 0; start < total; start += blockSize)
        {
            std::vector<std::vector<float>> block;

            for (auto& channel : signal)
                block.emplace_back (channel.begin() + (long) start, channel.begin() + (long) (start + blockSize));

            instance.process (block, bypass);

            for (size_t c = 0; c < signal.size(); ++c)
                std::copy (block[c].begin(), block[c].end(), signal[c].begin() + (long) start);
        }

        return signal;
    }

    // The same signal through a processor built in this process.
    std::vector<std::vector<float>> runInProcess (std::vector<std::vector<float>> signal)
    {
        HalvorekAudioProcessor processor;
        const auto layout = signal.size() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout);
        buses.outputBuses.add (layout);
        EXPECT_TRUE (processor.setBusesLayout (buses));
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::MidiBuffer midi;

        for (size_t start = 0; start < signal[0].size(); start += blockSize)
        {
            std::vector<float*> pointers;

            for (auto& channel : signal)
                pointers.push_back (channel.data() + start);

            juce::AudioBuffer<float> buffer (pointers.data(), (int) pointers.size(), blockSize);
            processor.processBlock (buffer, midi);
        }

        return signal;
    }
}

TEST (AaxInstance, ProcessesLikeTheProcessorInThisProcess)
{
    for (auto format : { AAX_eStemFormat_Stereo, AAX_eStemFormat_Mono })
    {
        const int channels = AAX_STEM_FORMAT_CHANNEL_COUNT (format);
        HostedInstance instance (format);
        ASSERT_EQ (instance.preparedFlag, 1);
        EXPECT_EQ (instance.meterData, 0u);
        EXPECT_EQ (instance.sideChainData, 0u);

        const auto input = testSignal (channels, 8);
        const auto hosted = runHosted (instance, input, false);
        const auto reference = runInProcess (input);

        double difference = 0.0, change = 0.0;

        for (int c = 0; c < channels; ++c)
        {
            for (size_t i = 0; i < input[0].size(); ++i)
            {
                difference = std::max (difference, (double) std::abs (hosted[(size_t) c][i] - reference[(size_t) c][i]));
                change = std::max (change, (double) std::abs (hosted[(size_t) c][i] - input[(size_t) c][i]));
            }
        }

        EXPECT_LE (difference, 1.0e-6) << channels << " channels";
        EXPECT_GT (change, 1.0e-3) << channels << " channels: the effect must colour the signal";
    }
}

TEST (AaxInstance, BlockLongerThanThePreparedLengthIsProcessedWhole)
{
    HostedInstance instance (AAX_eStemFormat_Stereo);
    ASSERT_EQ (instance.preparedFlag, 1);

    // 4096 samples in one call: four times what the processor is prepared for.
    const auto input = testSignal (2, 8);
    auto hosted = input;
    instance.process (hosted, false);
    const auto reference = runInProcess (input);

    double difference = 0.0;

    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < input[0].size(); ++i)
            difference = std::max (difference, (double) std::abs (hosted[c][i] - reference[c][i]));

    EXPECT_LE (difference, 1.0e-6);
    EXPECT_NE (hosted, input);
}

TEST (AaxInstance, BypassPassesTheInputThrough)
{
    HostedInstance instance (AAX_eStemFormat_Stereo);
    ASSERT_EQ (instance.preparedFlag, 1);

    const auto input = testSignal (2, 4);
    EXPECT_EQ (runHosted (instance, input, true), input);
}

TEST (AaxInstance, RefusedLayoutIsNotPreparedAndNotProcessed)
{
    HostedInstance instance (AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo);
    EXPECT_EQ (instance.preparedFlag, 0);

    const auto input = testSignal (2, 1);
    EXPECT_EQ (runHosted (instance, input, false), input);
}

TEST (AaxInstance, InstancesKeepTheLibraryLoaded)
{
    const auto canUnload = AaxLibrary::get().function<ACFCANUNLOADNOWTYPE> ("ACFCanUnloadNow");
    describedHost();
    EXPECT_EQ (canUnload (nullptr), ACF_OK);

    {
        HostedInstance instance (AAX_eStemFormat_Stereo);
        EXPECT_NE (canUnload (nullptr), ACF_OK);
    }

    EXPECT_EQ (canUnload (nullptr), ACF_OK);
}

TEST (AaxInstance, EditorIsCreatedThroughProcedureOne)
{
    HostedInstance instance (AAX_eStemFormat_Stereo);
    const auto& effect = *describedHost().effects.at (0);
    const auto createGUI = [&effect] { return createThrough<AAX_IACFEffectGUI> (effect.procedures.at (kAAX_ProcPtrID_Create_EffectGUI), IID_IAAXEffectGUIV1); };

    auto gui = createGUI();
    ASSERT_NE (gui, nullptr);

    AAX_Point size (0.0f, 0.0f);
    EXPECT_EQ (gui->GetViewSize (&size), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (gui->Initialize (nullptr), AAX_ERROR_NOT_INITIALIZED);

    ASSERT_EQ (gui->Initialize (instance.controller.unknown()), AAX_SUCCESS);
    ASSERT_EQ (gui->GetViewSize (&size), AAX_SUCCESS);
    EXPECT_GT (size.horz, 100.0f);
    EXPECT_GT (size.vert, 100.0f);

    // A second editor object cannot take over the instance's editor.
    auto second = createGUI();
    EXPECT_EQ (second->Initialize (instance.controller.unknown()), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (second->Uninitialize(), AAX_SUCCESS);
    second.reset();

    // A controller that hands out no instance of this library gets no editor.
    TestController stranger ((AAX_CSampleRate) sampleRate, AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
    auto third = createGUI();
    EXPECT_EQ (third->Initialize (stranger.unknown()), AAX_ERROR_NULL_OBJECT);
    third->Uninitialize();
    third.reset();

    // The view can be opened again after closing it.
    EXPECT_EQ (gui->Uninitialize(), AAX_SUCCESS);
    ASSERT_EQ (gui->Initialize (instance.controller.unknown()), AAX_SUCCESS);

    // Audio still runs while the editor is open.
    const auto input = testSignal (2, 1);
    EXPECT_NE (runHosted (instance, input, false), input);

    gui->Uninitialize();
    gui.reset();
}

TEST (AaxInstance, EditorGoesIntoTheHostsWindowAndLeavesIt)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "needs an X display";

    // X errors are the host's to handle, as in any host: without a window
    // manager the server refuses some of the view's window properties.
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    const auto hostWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow (display, hostWindow);
    XSync (display, False);

    // Children of the host's window, once the plug-in's requests have reached the server.
    const auto children = [&]
    {
        XSync (display, False);
        Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        XQueryTree (display, hostWindow, &root, &parent, &list, &count);

        if (list != nullptr)
            XFree (list);

        return count;
    };

    const auto waitForChildren = [&] (unsigned int wanted)
    {
        for (int attempt = 0; attempt < 100 && children() != wanted; ++attempt)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        return children();
    };

    {
        HostedInstance instance (AAX_eStemFormat_Stereo);
        const auto& effect = *describedHost().effects.at (0);
        auto gui = createThrough<AAX_IACFEffectGUI> (effect.procedures.at (kAAX_ProcPtrID_Create_EffectGUI), IID_IAAXEffectGUIV1);
        ASSERT_NE (gui, nullptr);
        ASSERT_EQ (gui->Initialize (instance.controller.unknown()), AAX_SUCCESS);

        TestViewContainer container (reinterpret_cast<void*> (hostWindow));
        EXPECT_EQ (gui->SetViewContainer (container.unknown()), AAX_SUCCESS);
        EXPECT_EQ (waitForChildren (1), 1u);

        EXPECT_EQ (gui->SetViewContainer (nullptr), AAX_SUCCESS);
        EXPECT_EQ (waitForChildren (0), 0u);

        // Closing the GUI while it is in the window takes it out as well.
        EXPECT_EQ (gui->SetViewContainer (container.unknown()), AAX_SUCCESS);
        EXPECT_EQ (waitForChildren (1), 1u);
        EXPECT_EQ (gui->Uninitialize(), AAX_SUCCESS);
        EXPECT_EQ (waitForChildren (0), 0u);
    }

    XDestroyWindow (display, hostWindow);
    XCloseDisplay (display);
    XSetErrorHandler (previousHandler);
}
