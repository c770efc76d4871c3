/*
 * Drives the module's HTTP helper against the fixture's pay centre and checks both ends: what the
 * receiver was handed and what the peer recorded. Requests go out either through a PayQvHttpUtil
 * object, which reports to a receiver, or through the static call, which reports to two callbacks.
 * Replies arrive only while the main loop runs, so each test waits with runUntil before it looks.
 * Where a test expects that nothing more comes, it also settles for a moment, since an early look
 * would prove nothing.
 */
#include "PayNetFixture.h"

#include "net/HttpTransport.h"
#include "foundation/Value.h"
#include "payment/net/PayQvCentre.h"
#include "payment/net/PayQvHttpUtil.h"

#include <optional>
#include <vector>

using payqv::PayQvCentre;
using payqv::PayQvConnection;
using payqv::PayQvHttpUtil;

namespace {

// What a screen's transport delivered, in order.
struct PayNetReceiver : payqv::PayQvNSURLConnectionDelegate {
    // One callback's worth: failed tells which of the two methods was called, and connection says
    // which request it belongs to.
    struct Delivery {
        bool failed;
        std::string text;
        PayQvConnection connection;
    };
    std::vector<Delivery> deliveries;
    void connectionDidFinishLoadingWithResponseMessage(const std::string& text, const PayQvConnection& c) override
    {
        deliveries.push_back({false, text, c});
    }
    void connectionDidFinishLoadingWithErrorMessage(const std::string& text, const PayQvConnection& c) override
    {
        deliveries.push_back({true, text, c});
    }
};

// The space and the ampersand in merid are there to exercise the form encoding: unescaped, the
// ampersand would split the value into two fields. The body must read merid=M%201%26x.
fd::Value payNetAccountQuery()
{
    fd::Value parameters = fd::Value::object();
    parameters["merid"] = "M 1&x";
    parameters["userid"] = "10000001";
    parameters["platfrom"] = "app";
    return parameters;
}

std::string payNetHeader(const peer::PayCentreService::Record& record, const std::string& name)
{
    for (const auto& [key, value] : record.headers) {
        // The sizes must be compared first, because this form of std::equal reads as many
        // characters from name as key has. The casts matter too: std::tolower is undefined for
        // negative char values.
        if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return value;
    }
    return "<none>";
}

}  // namespace

class PayNetTransportTest : public PayNetFixture {};

TEST_F(PayNetTransportTest, SendsTheFormWithTheTicketAndDeliversTheDecipheredReply)
{
    auto receiver = std::make_shared<PayNetReceiver>();
    PayQvHttpUtil http(receiver);
    const auto id = http.startHttpRequest(PayQvCentre::url(PayQvCentre::kGetInfo), kDemoCookie, payNetAccountQuery());
    ASSERT_TRUE(runUntil([&] { return !receiver->deliveries.empty(); }));

    const auto& delivery = receiver->deliveries[0];
    EXPECT_FALSE(delivery.failed) << delivery.text;
    // The id returned at the start is the one handed back with the reply, so a caller can match
    // the two.
    EXPECT_EQ(delivery.connection.id, id);
    EXPECT_EQ(delivery.connection.url, secure->baseUrl() + "/payservice/getinfo");
    auto reply = fd::parseJson(delivery.text);
    ASSERT_TRUE(reply && reply->is_object()) << delivery.text;
    EXPECT_EQ(reply->value("res_code", ""), "0");
    EXPECT_EQ((*reply)["accountinfo"].value("money", ""), "100.00");

    const auto records = centre->recordsTo(PayQvCentre::kGetInfo);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].method, "POST");
    // The fields keep the order in which payNetAccountQuery added them.
    EXPECT_EQ(records[0].body, "merid=M%201%26x&userid=10000001&platfrom=app");
    EXPECT_EQ(payNetHeader(records[0], "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(payNetHeader(records[0], "Cookie"), "PPU=\"UID=10000001&TK=t7\";");  // the peer trims the end
    EXPECT_TRUE(records[0].refusal.empty()) << records[0].refusal;
}

TEST_F(PayNetTransportTest, PlainRepliesStatusesAndRefusals)
{
    // A reply that is not enciphered arrives as it came.
    peer::PayCentreService::Script plain;
    plain.plainBody = R"({"res_code":"0","res_msg":"plain"})";
    centre->script(PayQvCentre::kGetInfo, plain);
    // A status other than 200 gives only the failure, whatever the body.
    peer::PayCentreService::Script missing;
    missing.status = 404;
    centre->script(PayQvCentre::kGetOrder, missing);

    auto receiver = std::make_shared<PayNetReceiver>();
    PayQvHttpUtil http(receiver);
    http.startHttpRequest(PayQvCentre::url(PayQvCentre::kGetInfo), kDemoCookie, payNetAccountQuery());
    // Each request is awaited before the next one starts, which fixes the order of the deliveries
    // and lets the checks below go by index.
    ASSERT_TRUE(runUntil([&] { return receiver->deliveries.size() == 1; }));
    fd::Value query = fd::Value::object();
    query["payid"] = "P1";
    query["userid"] = "10000001";
    query["platfrom"] = "app";
    http.startHttpRequest(PayQvCentre::url(PayQvCentre::kGetOrder), kDemoCookie, query);
    ASSERT_TRUE(runUntil([&] { return receiver->deliveries.size() == 2; }));
    // Without the ticket the pay centre refuses; the refusal is a reply like any other.
    http.startHttpRequest(PayQvCentre::url(PayQvCentre::kGetInfo), "", payNetAccountQuery());
    ASSERT_TRUE(runUntil([&] { return receiver->deliveries.size() == 3; }));
    // Leaves time for a surplus delivery to show up before the count is checked.
    settle(0.2);

    ASSERT_EQ(receiver->deliveries.size(), 3u);
    EXPECT_FALSE(receiver->deliveries[0].failed);
    EXPECT_EQ(receiver->deliveries[0].text, R"({"res_code":"0","res_msg":"plain"})");
    EXPECT_TRUE(receiver->deliveries[1].failed);
    EXPECT_EQ(receiver->deliveries[1].text, "网络请求错误，请稍后重试！错误码：404");
    EXPECT_FALSE(receiver->deliveries[2].failed);
    auto refused = fd::parseJson(receiver->deliveries[2].text);
    ASSERT_TRUE(refused && refused->is_object()) << receiver->deliveries[2].text;
    // The first request to this address got the scripted plain reply with code 0. This one must
    // not, so the script has to be used up by then.
    EXPECT_NE(refused->value("res_code", ""), "0");
    const auto records = centre->recordsTo(PayQvCentre::kGetInfo);
    // The first and third requests went to this address, so records[1] is the one sent without a
    // ticket.
    ASSERT_EQ(records.size(), 2u);
    // An empty Cookie field (the peer's parser drops empty fields, so it may read as none).
    const std::string cookie = payNetHeader(records[1], "Cookie");
    EXPECT_TRUE(cookie.empty() || cookie == "<none>") << cookie;
}

TEST_F(PayNetTransportTest, AnUntrustedCertificateSendsNothing)
{
    // Both sources of trust have to go: the authority the fixture set for this origin and the
    // general CA file. The latter is kept aside, because the transport is shared with the tests
    // that follow.
    HttpTransport::shared().setAuthorityForOrigin(secure->baseUrl(), "");
    const std::string previous = HttpTransport::shared().caFile();
    HttpTransport::shared().setCAFile("");
    auto receiver = std::make_shared<PayNetReceiver>();
    PayQvHttpUtil http(receiver);
    http.startHttpRequest(PayQvCentre::url(PayQvCentre::kGetInfo), kDemoCookie, payNetAccountQuery());
    std::optional<std::string> blockFailure;
    // Both callbacks write to the same variable, so the wait ends whichever is called. A wrong
    // success is marked with "success: " and then fails the prefix check.
    PayQvHttpUtil::sendhttpAsynchronousRequest(
        PayQvCentre::url(PayQvCentre::kGetOrder), kDemoCookie, payNetAccountQuery(),
        [&](const std::string& text) { blockFailure = "success: " + text; },
        [&](const std::string& text) { blockFailure = text; });
    ASSERT_TRUE(runUntil([&] { return !receiver->deliveries.empty() && blockFailure; }));
    HttpTransport::shared().setCAFile(previous);

    EXPECT_TRUE(receiver->deliveries[0].failed);
    const std::string prefix = "网络请求异常，请稍后重试！";
    EXPECT_EQ(receiver->deliveries[0].text.rfind(prefix, 0), 0u) << receiver->deliveries[0].text;
    EXPECT_NE(receiver->deliveries[0].text.find("-1202"), std::string::npos) << receiver->deliveries[0].text;
    EXPECT_EQ(blockFailure->rfind(prefix, 0), 0u) << *blockFailure;
    // The handshake failed before anything was sent: no body and no Cookie reached the peer.
    EXPECT_TRUE(centre->records().empty());
}

TEST_F(PayNetTransportTest, BlockTransportAndAClosedScreen)
{
    std::optional<std::string> ok, bad;
    PayQvHttpUtil::sendhttpAsynchronousRequest(
        PayQvCentre::url(PayQvCentre::kGetInfo), kDemoCookie, payNetAccountQuery(),
        [&](const std::string& text) { ok = text; }, [&](const std::string& text) { bad = text; });
    ASSERT_TRUE(runUntil([&] { return ok || bad; }));
    // Reading *bad is sound here: the wait ended with at least one of the two set, so if ok is
    // empty, bad is not.
    ASSERT_TRUE(ok) << *bad;
    EXPECT_EQ(fd::parseJson(*ok)->value("res_code", ""), "0");

    // The screen's transport goes with its screen: what was under way is cancelled and nothing
    // is delivered; a receiver that has gone gets nothing either.
    peer::PayCentreService::Script slow;
    // The delay keeps both requests below under way while their transport or their receiver is
    // taken away.
    slow.delaySeconds = 0.5;
    slow.times = 0;
    centre->script(PayQvCentre::kGetInfo, slow);
    auto receiver = std::make_shared<PayNetReceiver>();
    {
        // The inner scope destroys the transport while its request is still running; the count of
        // 1 shows that there is something to cancel.
        PayQvHttpUtil http(receiver);
        http.startHttpRequest(PayQvCentre::url(PayQvCentre::kGetInfo), kDemoCookie, payNetAccountQuery());
        EXPECT_EQ(http.runningCount(), 1u);
    }
    auto gone = std::make_shared<PayNetReceiver>();
    PayQvHttpUtil kept(gone);
    kept.startHttpRequest(PayQvCentre::url(PayQvCentre::kGetInfo), kDemoCookie, payNetAccountQuery());
    std::weak_ptr<PayNetReceiver> watch = gone;
    // The transport kept is still alive here, so watch can expire only if it doesn't own its
    // receiver. Its request still has to run to its end with nobody to tell.
    gone.reset();
    ASSERT_TRUE(runUntil([&] { return kept.runningCount() == 0; }));
    // The cancelled request started before the one just finished and had the same delay, so its
    // reply would be due by now if it were still coming.
    settle(0.2);
    EXPECT_TRUE(receiver->deliveries.empty());
    EXPECT_TRUE(watch.expired());
}
