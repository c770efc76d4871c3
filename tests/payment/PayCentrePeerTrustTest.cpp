// The module's requests reach the local pay centre only over verified TLS.
#include "tests/foundation_core/LoopFixture.h"
#include "shell/state/ServiceAddresses.h"

#include "net/HttpTransport.h"
#include "foundation/Value.h"
#include "payment/net/PayQvCentre.h"
#include "payment/net/PayQvHttpUtil.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/payment/PayCentreService.h"
#include "peers/http/server/TestCertificates.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

namespace {

// Runs a local pay centre on a TLS peer and points the module's shared address and cipher at it.
// SetUp names no authority for the peer's origin, so each request's outcome depends on what the
// test body sets. Address, cipher and authority are process-wide, which is why TearDown undoes
// them.
class PayCentrePeerTrustTest : public LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        // The process id keeps two runs at the same time out of each other's folders. Removing the
        // folder first clears what a crashed run with the same id may have left.
        folder_ = std::filesystem::temp_directory_path() / ("pay_trust_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        certificates_ = peer::TestCertificates::create((folder_ / "ours").string());
        // A second certificate set, made separately. No peer uses it; only its authority file
        // serves, as one that is real but did not sign the peer's certificate.
        stranger_ = peer::TestCertificates::create((folder_ / "stranger").string());
        ASSERT_TRUE(certificates_ && stranger_);
        secure_ = std::make_unique<peer::HttpPeer>(certificates_->tlsOptions());
        ASSERT_GT(secure_->start(), 0);
        peer::PayCentreService::Options options;
        options.key = key_;
        options.iv = iv_;
        service_ = std::make_unique<peer::PayCentreService>(options);
        service_->install(*secure_);
        origin_ = "https://127.0.0.1:" + std::to_string(secure_->port());
        // The old values must be read before the two setters below replace them, or TearDown would
        // restore the test's own.
        savedBase_ = payqv::PayQvCentre::base();
        savedKey_ = payqv::PayQvCentre::keyText();
        savedIv_ = payqv::PayQvCentre::iv();
        ServiceAddresses::shared().set(ServiceAddresses::kPayCentre, origin_);
        payqv::PayQvCentre::setCipher(key_, iv_);
    }
    void TearDown() override {
        HttpTransport::shared().setAuthorityForOrigin(origin_, "");
        ServiceAddresses::shared().set(ServiceAddresses::kPayCentre, savedBase_);
        payqv::PayQvCentre::setCipher(savedKey_, savedIv_);
        secure_->stop();
        std::filesystem::remove_all(folder_);
        LoopFixture::TearDown();
    }

    // Sends one account query and turns the two callbacks into a pair: true with the reply, or
    // false with the failure text. With no answer within ten seconds the expectation fails and the
    // pair is false with an empty text.
    std::pair<bool, std::string> getInfo() {
        std::optional<std::pair<bool, std::string>> outcome;
        payqv::PayQvHttpUtil::sendhttpAsynchronousRequest(
            payqv::PayQvCentre::url(payqv::PayQvCentre::kGetInfo), "PPU=\"UID=10000001&TK=t1\"",
            fd::Value{{"merid", ""}, {"userid", "10000001"}, {"platfrom", "app"}},
            [&](const std::string& reply) { outcome = std::make_pair(true, reply); },
            [&](const std::string& failure) { outcome = std::make_pair(false, failure); });
        EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return outcome.has_value(); }, 10));
        return outcome.value_or(std::make_pair(false, std::string()));
    }

    const std::string key_ = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL";
    const std::string iv_ = "12345678";
    std::filesystem::path folder_;
    std::optional<peer::TestCertificates> certificates_, stranger_;
    std::unique_ptr<peer::HttpPeer> secure_;
    std::unique_ptr<peer::PayCentreService> service_;
    std::string origin_, savedBase_, savedKey_, savedIv_;
};

TEST_F(PayCentrePeerTrustTest, AnUntrustedCertificateGetsNothingAcross) {
    // Neither the system's authorities nor another authority vouch for the peer.
    for (const std::string authority : {std::string(), stranger_->caFile}) {
        HttpTransport::shared().setAuthorityForOrigin(origin_, authority);
        auto outcome = getInfo();
        EXPECT_FALSE(outcome.first) << outcome.second;
        // rfind with position 0 tests for a prefix, so the text may go on with details after it.
        EXPECT_EQ(outcome.second.rfind("网络请求异常，请稍后重试！", 0), 0u) << outcome.second;
    }
    EXPECT_TRUE(service_->records().empty());
    // The service's records and the peer's own count are both checked: a request that reached the
    // peer but not the service would show only here.
    EXPECT_EQ(secure_->requestCount(), 0u);

    // Its own authority: the same request goes through and is answered deciphered.
    HttpTransport::shared().setAuthorityForOrigin(origin_, certificates_->caFile);
    // Address, body and cookie are unchanged, so the authority alone explains the different
    // outcome.
    auto trusted = getInfo();
    ASSERT_TRUE(trusted.first) << trusted.second;
    EXPECT_EQ(payqv::PayQvHttpUtil::stringToJSONDictionary(trusted.second).value("res_code", ""), "0") << trusted.second;
    // One record, not three: the two refused attempts left no trace.
    ASSERT_EQ(service_->records().size(), 1u);
}

}  // namespace
