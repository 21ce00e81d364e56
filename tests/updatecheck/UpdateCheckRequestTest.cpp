// The request that UpdateCheck makes, against a loopback server.

#include "LoopbackHttpServer.h"
#include "UpdateCheck.h"

#include "BuildSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <ostream>
#include <set>

using namespace std::chrono_literals;

namespace
{
    // The path and query that makeAddress gives for version 1.0.1. The first request of every
    // redirect chain must carry exactly this target.
    const std::string endpoint = "/halvorek_update.php?v=1.0.1";

    // The server's own URL for target, in the form isUpdateAvailable takes.
    juce::String addressOf (const LoopbackHttpServer& server, const std::string& target = endpoint)
    {
        return juce::String (server.urlFor (target));
    }

    // Each byte goes through unsigned char because std::tolower is undefined for negative char
    // values. Header names are compared in lower case because HTTP treats them case-insensitively.
    std::string lowerCase (std::string text)
    {
        std::transform (text.begin(), text.end(), text.begin(),
                        [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
        return text;
    }

    // Answers every request with a redirect to the next hop until `redirects`
    // have been sent, then with `finalStatus`.
    LoopbackHttpServer::Script redirectChain (int redirects, int finalStatus)
    {
        // Captured by value because the server calls the script later, on its own thread. With
        // redirects 2 and finalStatus 202, request 0 gets a 302 to /hop1?v=1.0.1, request 1 gets a
        // 302 to /hop2?v=1.0.1, and request 2 gets the 202.
        return [=] (int index, const LoopbackHttpServer::Request&)
        {
            if (index < redirects)
                return LoopbackHttpServer::makeResponse (302, {}, { { "Location", "/hop" + std::to_string (index + 1) + "?v=1.0.1" } });

            return LoopbackHttpServer::makeResponse (finalStatus);
        };
    }

    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
}

//==============================================================================
TEST (UpdateCheckAddress, IsHttpsHostPathAndVersionQuery)
{
    EXPECT_EQ (UpdateCheck::makeAddress ("quelt-audio.example", "1.0.1"),
               "https://quelt-audio.example/halvorek_update.php?v=1.0.1");
    EXPECT_EQ (UpdateCheck::makeAddress ("127.0.0.1:9", "2.0"),
               "https://127.0.0.1:9/halvorek_update.php?v=2.0");
}

TEST (UpdateCheckAddress, BuildAddressUsesUpdateHostSettingAndVersion101)
{
    // Built from the same setting the code under test reads, so the check follows whatever host
    // the build was configured with.
    const auto expected = "https://" + juce::String (halvorek::settings::updateHost) + "/halvorek_update.php?v=1.0.1";

    EXPECT_EQ (UpdateCheck::makeBuildAddress(), expected);
    EXPECT_EQ (UpdateCheck::makeBuildAddress(), UpdateCheck::makeAddress (halvorek::settings::updateHost, "1.0.1"));
}

TEST (UpdateCheckAddress, UrlSplitsOffTheVersionParameter)
{
    // juce::URL parses the query into parameters. The version must come out as one parameter named
    // v, and toString(true) must rebuild the address unchanged.
    const juce::URL url (UpdateCheck::makeAddress ("quelt-audio.example", "1.0.1"));

    EXPECT_EQ (url.getParameterNames(), juce::StringArray ("v"));
    EXPECT_EQ (url.getParameterValues(), juce::StringArray ("1.0.1"));
    EXPECT_EQ (url.toString (true), "https://quelt-audio.example/halvorek_update.php?v=1.0.1");
}

//==============================================================================
struct StatusCase
{
    int status;
    std::string body;
    // Whether isUpdateAvailable must return true for this answer.
    bool expected;
};

// Lets gtest print a readable case when a parameterised test fails.
std::ostream& operator<< (std::ostream& out, const StatusCase& c)
{
    return out << "status " << c.status << (c.body.empty() ? " without body" : " with body");
}

class UpdateCheckStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P (UpdateCheckStatus, OnlyStatus202MeansUpdate)
{
    // The server's lambda captures testCase by reference. That is sound because the server is
    // declared later and so is destroyed first, at the end of this scope.
    const auto testCase = GetParam();
    LoopbackHttpServer server ([&] (int, const LoopbackHttpServer::Request&)
                               { return LoopbackHttpServer::makeResponse (testCase.status, testCase.body); });

    EXPECT_EQ (UpdateCheck::isUpdateAvailable (addressOf (server)), testCase.expected);
    EXPECT_EQ (server.getRequests().size(), 1u) << "one request, no retry";
}

// The body never decides the result: a 200 containing the word update is still no update, and a
// 202 without a body is one.
INSTANTIATE_TEST_SUITE_P (Answers, UpdateCheckStatus,
                          ::testing::Values (StatusCase { 202, "", true },
                                             StatusCase { 202, "a newer version is out", true },
                                             StatusCase { 200, "", false },
                                             StatusCase { 200, "update", false },
                                             StatusCase { 204, "", false },
                                             StatusCase { 404, "not here", false },
                                             StatusCase { 500, "", false }),
                          [] (const auto& testInfo)
                          {
                              // Gives names such as Status202NoBody. The body flag keeps the two
                              // 202 cases and the two 200 cases apart, since gtest needs unique
                              // names.
                              return "Status" + std::to_string (testInfo.param.status)
                                     + (testInfo.param.body.empty() ? "NoBody" : "WithBody");
                          });

//==============================================================================
TEST (UpdateCheckRequest, IsOneGetOfThePathWithVersionQueryAndOnlyClientHeaders)
{
    LoopbackHttpServer server ([] (int, const LoopbackHttpServer::Request&)
                               { return LoopbackHttpServer::makeResponse (202); });

    // The server speaks plain HTTP, so the scheme is swapped. The path and query still come from
    // makeAddress.
    const auto address = UpdateCheck::makeAddress ("127.0.0.1:" + juce::String (server.getPort()), "1.0.1")
                             .replace ("https://", "http://");
    ASSERT_TRUE (UpdateCheck::isUpdateAvailable (address));

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);

    const auto& request = requests.front();
    EXPECT_EQ (request.method, "GET");
    EXPECT_EQ (request.target, "/halvorek_update.php?v=1.0.1");
    EXPECT_TRUE (request.body.empty());

    // Only what the HTTP client sends on its own: Host, its User-Agent and
    // Accept. Anything else (content type, length, custom fields) would have
    // come from the request settings.
    const std::set<std::string> clientDefaults { "host", "user-agent", "accept" };
    std::set<std::string> names;
    std::string arrived;

    // arrived keeps the names as spelled, for the log. names holds them lower-cased, so Host and
    // host count as one name.
    for (const auto& [name, value] : request.headers)
    {
        arrived += " " + name;
        names.insert (lowerCase (name));
        EXPECT_EQ (clientDefaults.count (lowerCase (name)), 1u) << "unexpected header " << name << ": " << value;
    }

    std::cout << "request headers:" << arrived << std::endl;
    // The set drops repeats, so a size smaller than the header count means some name came twice.
    EXPECT_EQ (names.size(), request.headers.size()) << "a header was sent twice";
    EXPECT_EQ (names.count ("host"), 1u);

    for (const auto& [name, value] : request.headers)
    {
        if (lowerCase (name) == "host")
        {
            // The port is not the scheme's default, so the Host value must carry it.
            EXPECT_EQ (value, "127.0.0.1:" + std::to_string (server.getPort()));
        }
        else if (lowerCase (name) == "user-agent")
        {
            // rfind at position 0 is a starts-with test on the User-Agent value.
            EXPECT_EQ (value.rfind ("curl/", 0), 0u) << value;
        }
    }
}

//==============================================================================
struct RedirectCase
{
    int redirects;
    bool expected;
};

std::ostream& operator<< (std::ostream& out, const RedirectCase& c)
{
    return out << c.redirects << " redirects";
}

class UpdateCheckRedirects : public ::testing::TestWithParam<RedirectCase> {};

TEST_P (UpdateCheckRedirects, FollowsAtMostFive)
{
    const auto testCase = GetParam();
    LoopbackHttpServer server (redirectChain (testCase.redirects, 202));

    EXPECT_EQ (UpdateCheck::isUpdateAvailable (addressOf (server)), testCase.expected);

    const auto requests = server.getRequests();
    // At most five redirects are followed. One redirect gives 2 requests; five give 6, the last
    // answered 202. Six redirects also give 6 requests: the sixth 302 is not followed and the
    // result is false.
    const auto expectedRequests = static_cast<std::size_t> (std::min (testCase.redirects, 5) + 1);
    ASSERT_EQ (requests.size(), expectedRequests);

    EXPECT_EQ (requests.front().target, endpoint);
    // Request i went to the Location of answer i - 1, which redirectChain numbers /hop i.
    for (std::size_t i = 1; i < requests.size(); ++i)
    {
        EXPECT_EQ (requests[i].method, "GET");
        EXPECT_EQ (requests[i].target, "/hop" + std::to_string (i) + "?v=1.0.1");
    }
}

INSTANTIATE_TEST_SUITE_P (Chains, UpdateCheckRedirects,
                          ::testing::Values (RedirectCase { 1, true },
                                             RedirectCase { 5, true },
                                             RedirectCase { 6, false }),
                          [] (const auto& testInfo) { return std::to_string (testInfo.param.redirects) + "Redirects"; });

TEST (UpdateCheckRedirects, RedirectEndingIn200IsNoUpdate)
{
    // Two hops and then a 200 give three requests and no update, so a followed redirect does not
    // turn a plain 200 into one.
    LoopbackHttpServer server (redirectChain (2, 200));
    EXPECT_FALSE (UpdateCheck::isUpdateAvailable (addressOf (server)));
    EXPECT_EQ (server.getRequests().size(), 3u);
}

//==============================================================================
TEST (UpdateCheckFailures, RefusedConnectionIsNoUpdate)
{
    // A bound socket that does not listen: the port is taken, and connecting
    // to it is refused.
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE (fd, 0);

    // Port 0 lets bind choose a free port. getsockname then reads the chosen port back into
    // address, with length as its in-out size.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);

    ASSERT_EQ (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
    ASSERT_EQ (::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length), 0);

    const auto start = std::chrono::steady_clock::now();
    // Without listen the connection is refused at once. The two-second bound below shows the
    // client did not wait for its time-out.
    EXPECT_FALSE (UpdateCheck::isUpdateAvailable ("http://127.0.0.1:" + juce::String (ntohs (address.sin_port)) + endpoint));
    EXPECT_LT (secondsSince (start), 2.0);

    ::close (fd);
}

TEST (UpdateCheckFailures, SilentServerTimesOutAsNoUpdate)
{
    // An empty answer keeps the connection open and never replies.
    LoopbackHttpServer server ([] (int, const LoopbackHttpServer::Request&) { return std::string(); });

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE (UpdateCheck::isUpdateAvailable (addressOf (server)));
    const auto seconds = secondsSince (start);

    // Records the measured time as a property in gtest's report.
    RecordProperty ("seconds", std::to_string (seconds));
    std::cout << "silent server: gave up after " << seconds << " s" << std::endl;

    EXPECT_EQ (server.getRequests().size(), 1u);
    // The lower bound shows the client waited for an answer before giving up; the upper bound
    // shows it does give up.
    EXPECT_GE (seconds, 2.0) << "gave up before the time-out";
    EXPECT_LT (seconds, 10.0);
}

TEST (UpdateCheckFailures, NonHttpAnswerIsNoUpdate)
{
    // A status line without an HTTP version is not a valid response and must not count as a 202.
    LoopbackHttpServer server ([] (int, const LoopbackHttpServer::Request&) { return std::string ("202 Accepted\r\n\r\n"); });
    EXPECT_FALSE (UpdateCheck::isUpdateAvailable (addressOf (server)));
}

TEST (UpdateCheckFailures, HttpsToPlainServerIsNoUpdate)
{
    LoopbackHttpServer server ([] (int, const LoopbackHttpServer::Request&) { return LoopbackHttpServer::makeResponse (202); });

    const auto start = std::chrono::steady_clock::now();
    // The address stays https while the server speaks plain HTTP, so the secure handshake fails.
    // The server must then have recorded no request at all.
    EXPECT_FALSE (UpdateCheck::isUpdateAvailable (UpdateCheck::makeAddress ("127.0.0.1:" + juce::String (server.getPort()), "1.0.1")));
    EXPECT_LT (secondsSince (start), 10.0);
    EXPECT_TRUE (server.getRequests().empty()) << "no plain request may follow a failed secure connection";
}
