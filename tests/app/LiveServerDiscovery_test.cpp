#include "app/LiveServerDiscovery.h"

#include <chrono>

#include <gtest/gtest.h>

#include "app/LoginState.h"
#include "app/TransferPageFetcher.h"
#include "core/Waiter.h"
#include "support/HostileHttpServer.h"

namespace pb {
namespace {

// The discovery over the real transport against a server whose pointer file is huge, or whose
// live server sends its "ok" from elsewhere: neither yields a server, and neither takes longer
// than the time-outs allow (the bound is a guard against reading on, not a speed goal).
TEST(LiveServerDiscoveryHostileTest, OnlyASmallPointerAndAnOkFromThatServerFindIt)
{
    testfixture::HostileHttpServer server;
    ASSERT_TRUE(server.ok());
    const QString base = QString::fromStdString(server.base());
    const auto fetcher = makeTransferPageFetcher(defaultWaiter());
    const DiscoveryTimeouts timeouts{5, 10, 10};
    struct Case
    {
        const char* fixedFolder;
        bool found;
    };
    const Case cases[] = {
        {"huge/", false},   // a 100 MB pointer file is no address
        {"toaway/", false}, // its live server redirects "connexion_site.asp" to another host
        {"good/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixedFolder);
        const int okBefore = server.okAnswers();
        const auto started = std::chrono::steady_clock::now();
        const LiveServerFind find = findLiveServer(*fetcher, {}, base + QString::fromLatin1(c.fixedFolder),
                                                   ConnectionMode::Championship, timeouts);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(25));
        EXPECT_EQ(find.found(), c.found);
        EXPECT_EQ(find.base, c.found ? base : QString());
        EXPECT_EQ(server.okAnswers() - okBefore, c.found ? 1 : 0);
    }
}

} // namespace
} // namespace pb
