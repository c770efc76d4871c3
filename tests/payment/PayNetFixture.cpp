/*
 * Builds a fresh world for each payment network test and takes it down again. SetUp first resets
 * the loop, clock, network status and home folder, then starts the two peers, and only then
 * installs the pay centre and hands the peers' addresses to the module. TearDown goes the other
 * way: it waits for requests to end before it stops the peers they talk to. Both waiting helpers
 * drive the main loop, where replies are delivered.
 */
#include "PayNetFixture.h"
#include "shell/state/ServiceAddresses.h"

#include "net/HttpTransport.h"
#include "foundation/AppFolders.h"
#include "foundation/Reachability.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "payment/net/PayQvCentre.h"

#include <unistd.h>

#include <filesystem>

void PayNetFixture::SetUp()
{
    fd::RunLoop::main().resetForTesting();
    clock = fd::ManualClock::install();
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
    // Process id and test name together keep tests from sharing files, even when they run in
    // parallel.
    folder = (std::filesystem::temp_directory_path() /
              ("tessel_pay_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/home");
    fd::AppFolders::shared().setHome(folder + "/home");
    fd::UserDefaults::standard().reload();

    certificates = peer::TestCertificates::create(folder + "/certs");
    ASSERT_TRUE(certificates);
    secure = std::make_unique<peer::HttpPeer>(certificates->tlsOptions());
    ASSERT_GT(secure->start(), 0);
    ASSERT_GT(pages.start(), 0);
    // Trust is given to this one origin, so it can be named only once the peer has started and its
    // address is known.
    HttpTransport::shared().setAuthorityForOrigin(secure->baseUrl(), certificates->caFile);

    peer::PayCentreService::Options options;
    options.key = kKey;
    options.iv = kIv;
    options.weChatAppId = kWeChatId;
    options.pagesBase = pages.baseUrl();
    // Only the demo user has a ticket; any other id gets an empty text.
    options.ticketOf = [](uint64_t uid) { return uid == kDemoUid ? std::string(kDemoTicket) : std::string(); };
    centre = std::make_unique<peer::PayCentreService>(options);
    centre->install(*secure);
    centre->installPages(pages);

    ServiceAddresses::shared().set(ServiceAddresses::kPayCentre, secure->baseUrl());
    ServiceAddresses::shared().set(ServiceAddresses::kPayCentreHttp, pages.baseUrl());
    payqv::PayQvCentre::setCipher(kKey, kIv);
}

void PayNetFixture::TearDown()
{
    // Gives up after five seconds, so a stuck request can't hang the run.
    runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 5);
    HttpTransport::shared().setAuthorityForOrigin(secure->baseUrl(), "");
    secure->stop();
    pages.stop();
    fd::RunLoop::main().resetForTesting();
    fd::setClock(nullptr);
    payqv::PayQvCentre::setCipher(payqv::PayQvCentre::kDefaultKeyText, payqv::PayQvCentre::kDefaultIv);
    std::filesystem::remove_all(folder);
}

bool PayNetFixture::runUntil(const std::function<bool()>& condition, double realSeconds)
{
    return fd::RunLoop::main().runUntil(condition, realSeconds);
}

void PayNetFixture::settle(double realSeconds)
{
    // The condition is never true, so the loop runs for the whole time given.
    fd::RunLoop::main().runUntil([] { return false; }, realSeconds);
}
