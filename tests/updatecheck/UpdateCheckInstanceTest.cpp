// The update check of a processor instance: started once by the constructor,
// joined by the destructor, and survivable when no thread can be made.

#include "HalvorekAudioProcessor.h"
#include "LoopbackHttpServer.h"
#include "ScopedConnectRedirect.h"

#include "BuildSettings.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>

struct HalvorekAudioProcessorInspector
{
    static bool updateCheckStarted (const HalvorekAudioProcessor& p) { return p.updateCheckStarted.load(); }
    static bool hasUpdateThread (const HalvorekAudioProcessor& p) { return p.updateThread.joinable(); }
    static std::thread::id updateThreadId (const HalvorekAudioProcessor& p) { return p.updateThread.get_id(); }
    static void startUpdateCheck (HalvorekAudioProcessor& p) { p.startUpdateCheck(); }
};

using Inspector = HalvorekAudioProcessorInspector;
using namespace std::chrono_literals;

namespace
{
    // The port of the build's update host when that host is 127.0.0.1 (the
    // test build sets 127.0.0.1:9); nothing otherwise, and then no test here
    // lets an instance ask it.
    std::optional<int> loopbackUpdatePort()
    {
        const juce::String host (halvorek::settings::updateHost);

        if (host == "127.0.0.1")
            return 443;

        if (host.startsWith ("127.0.0.1:") && host.fromFirstOccurrenceOf (":", false, false).containsOnly ("0123456789"))
            return host.fromFirstOccurrenceOf (":", false, false).getIntValue();

        return std::nullopt;
    }

    // A server that takes the connection and never answers: the instance's
    // request then lasts until its time-out.
    LoopbackHttpServer::Script silent()
    {
        return [] (int, const LoopbackHttpServer::Request&) { return std::string(); };
    }

    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    class UpdateCheckInstance : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            port = loopbackUpdatePort();
            if (! port)
                GTEST_SKIP() << "the update host of this build is not on 127.0.0.1: " << halvorek::settings::updateHost;
        }

        juce::ScopedJuceInitialiser_GUI gui;
        std::optional<int> port;
    };
}

//==============================================================================
TEST_F (UpdateCheckInstance, UnreachableHostLeavesNoUpdateAndDestroysPromptly)
{
    // The build's own loopback port is closed: the request fails at once.
    const auto start = std::chrono::steady_clock::now();
    {
        HalvorekAudioProcessor processor;
        EXPECT_TRUE (Inspector::updateCheckStarted (processor));
        EXPECT_FALSE (processor.updateAvailable.load());
    }
    EXPECT_LT (secondsSince (start), 5.0);
}

TEST_F (UpdateCheckInstance, DestructorWaitsForTheRunningRequest)
{
    LoopbackHttpServer server (silent());
    const ScopedConnectRedirect redirect (*port, server.getPort());

    auto processor = std::make_unique<HalvorekAudioProcessor>();
    EXPECT_FALSE (processor->updateAvailable.load());

    const auto start = std::chrono::steady_clock::now();
    processor.reset();
    const auto seconds = secondsSince (start);

    std::cout << "destroying right after construction took " << seconds << " s" << std::endl;

    // The request reached the server and was held; the destructor came back
    // only when the request gave up at its time-out.
    EXPECT_EQ (server.getNumConnections(), 1);
    EXPECT_EQ (redirect.getNumRedirected(), 1);
    EXPECT_GE (seconds, 2.0) << "the destructor did not wait for the request";
    EXPECT_LT (seconds, 10.0);
}

TEST_F (UpdateCheckInstance, SecondStartStartsNoSecondThreadOrRequest)
{
    LoopbackHttpServer server (silent());
    const ScopedConnectRedirect redirect (*port, server.getPort());

    {
        HalvorekAudioProcessor processor;
        ASSERT_TRUE (server.waitForConnections (1, 5s));

        ASSERT_TRUE (Inspector::hasUpdateThread (processor));
        const auto firstThread = Inspector::updateThreadId (processor);

        Inspector::startUpdateCheck (processor);
        Inspector::startUpdateCheck (processor);

        EXPECT_EQ (Inspector::updateThreadId (processor), firstThread);
        EXPECT_TRUE (Inspector::updateCheckStarted (processor));

        // While the request is still waiting for an answer there is none.
        EXPECT_FALSE (server.waitForConnections (2, 500ms));
        EXPECT_FALSE (processor.updateAvailable.load());
    }

    EXPECT_EQ (server.getNumConnections(), 1);
    EXPECT_EQ (redirect.getNumRedirected(), 1);
}

TEST_F (UpdateCheckInstance, EachInstanceMakesItsOwnRequest)
{
    LoopbackHttpServer server (silent());
    const ScopedConnectRedirect redirect (*port, server.getPort());

    {
        HalvorekAudioProcessor first;
        HalvorekAudioProcessor second;
        EXPECT_TRUE (server.waitForConnections (2, 5s));
    }

    EXPECT_EQ (server.getNumConnections(), 2);
}

//==============================================================================
namespace
{
    // Makes every thread created while it lives ask for an impossible stack,
    // so that creating a thread fails; the previous default comes back after.
    class ScopedImpossibleThreadStack
    {
    public:
        ScopedImpossibleThreadStack()
        {
            pthread_attr_init (&previous);
            saved = pthread_getattr_default_np (&previous) == 0;

            pthread_attr_t huge;
            pthread_attr_init (&huge);
            pthread_attr_setstacksize (&huge, std::size_t (1) << 46);
            active = saved && pthread_setattr_default_np (&huge) == 0;
            pthread_attr_destroy (&huge);
        }

        ~ScopedImpossibleThreadStack()
        {
            if (active)
                pthread_setattr_default_np (&previous);

            pthread_attr_destroy (&previous);
        }

        bool isActive() const { return active; }

    private:
        pthread_attr_t previous;
        bool saved = false, active = false;
    };
}

TEST_F (UpdateCheckInstance, NoThreadMeansNoRequestAndAWorkingInstance)
{
    LoopbackHttpServer server (silent());
    const ScopedConnectRedirect redirect (*port, server.getPort());

    std::unique_ptr<HalvorekAudioProcessor> processor;
    {
        const ScopedImpossibleThreadStack noThreads;
        ASSERT_TRUE (noThreads.isActive());
        ASSERT_THROW (std::thread ([] {}).join(), std::system_error) << "the simulation does not stop thread creation";

        EXPECT_NO_THROW (processor = std::make_unique<HalvorekAudioProcessor>());
    }

    ASSERT_NE (processor, nullptr);
    EXPECT_TRUE (Inspector::updateCheckStarted (*processor));
    EXPECT_FALSE (Inspector::hasUpdateThread (*processor));
    EXPECT_FALSE (processor->updateAvailable.load());

    // A later start does not retry, and the instance still works.
    Inspector::startUpdateCheck (*processor);
    EXPECT_FALSE (Inspector::hasUpdateThread (*processor));

    processor->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getParameters().size(), 19);

    const auto start = std::chrono::steady_clock::now();
    processor.reset();
    EXPECT_LT (secondsSince (start), 1.0);

    EXPECT_FALSE (server.waitForConnections (1, 300ms));
    EXPECT_EQ (redirect.getNumRedirected(), 0);
}
