// The routes any local program may call with no ticket keep nothing of a field past what it
// holds: a request with one is refused with the route's own answer, and none of it is kept.
#include <httplib.h>

#include "peers/http/accounts/AccountService.h"
#include "peers/http/accounts/RecoveryService.h"
#include "peers/http/accounts/RegistrationService.h"
#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace {

using Answer = nlohmann::json;

// Percent-encodes the fields as a form body. Params is a multimap, so the fields travel sorted by
// name rather than in the order given, and a repeated name would be sent twice.
std::string formText(const std::vector<std::pair<std::string, std::string>>& fields) {
    httplib::Params params(fields.begin(), fields.end());
    return httplib::detail::params_to_query_str(params);
}

TEST(NoTicketFields, AFieldPastWhatItHoldsIsRefusedAndNothingOfItIsKept) {
    peer::HttpPeer http;
    ASSERT_GT(http.start(), 0);
    peer::RegistrationService registration;
    registration.install(http);
    // recoveryForm below computes its check code with this same word, so the two must change
    // together.
    peer::RecoveryService recovery("Tq7x");
    recovery.addPhone("13800138000");
    recovery.install(http);
    peer::AccountService accounts;
    peer::HostPeers hosts;
    hosts.add("web_api", http);
    // The social routes are installed under the web_api name, which stands for the same peer, so
    // one client on one port reaches the three services.
    accounts.install(hosts);
    httplib::Client client("127.0.0.1", http.port());

    auto post = [&](const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields,
                    const httplib::Headers& headers = {}) {
        auto reply = client.Post(path, headers, formText(fields), "application/x-www-form-urlencoded");
        EXPECT_TRUE(reply) << path;
        // Parsing without exceptions turns a body that is not JSON into a discarded value, and a
        // missing answer becomes null; neither equals a refusal object, so the comparison fails
        // and the test goes on.
        return reply ? Answer::parse(reply->body, nullptr, false) : Answer();
    };
    const std::string large(1024 * 1024, 'z');
    const std::string device = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    auto recoveryForm = [](const std::string& mid) {
        // The check code is computed from the identifier actually sent, so the 1 MiB one carries a
        // matching code and its refusal cannot be put down to a wrong code.
        return std::vector<std::pair<std::string, std::string>>{
            {"username", "forget"}, {"ctype", "4"}, {"mid", mid},
            {"vcode", peer::RecoveryService::checkCodeFor(mid, "Tq7x")}, {"mobile", "13800138000"}};
    };
    // Complete in itself: the SMS cases below add one oversized part to it, and the same form is
    // accepted at the end, which ties their refusals to the added part.
    const std::vector<std::pair<std::string, std::string>> smsCode{
        {"reg", "true"}, {"source", "app-ios"}, {"mobile", "13800138000"}};

    // Each case keeps its own refusal because the routes answer in different shapes: code with
    // msg, code with errorMsg, or respCode with respData. The whole object is compared, so an
    // extra member fails too.
    const struct {
        const char* what;
        std::function<Answer()> send;
        Answer refusal;  // the route's own answer
    } refused[] = {
        {"an SMS code request with a large extra field",
         [&] {
             auto fields = smsCode;
             fields.emplace_back("extra", large);
             return post(peer::RegistrationService::kSmsCodePath, fields);
         },
         Answer{{"code", 1}, {"msg", "请求无效"}}},
        {"an SMS code request with a large field name",
         [&] {
             auto fields = smsCode;
             fields.emplace_back(std::string(1024, 'n'), "1");
             return post(peer::RegistrationService::kSmsCodePath, fields);
         },
         Answer{{"code", 1}, {"msg", "请求无效"}}},
        {"an SMS code request with a device header of 1 KiB",
         [&] { return post(peer::RegistrationService::kSmsCodePath, smsCode, {{"imei", std::string(1024, 'd')}}); },
         Answer{{"code", 1}, {"msg", "请求无效"}}},
        {"a recovery with a large device identifier",
         [&] { return post("/forget/mclient/forgetbymobile", recoveryForm(large)); },
         Answer{{"code", 99}, {"errorMsg", "请求无效"}}},
        {"a recovery with a large extra field",
         [&] {
             auto fields = recoveryForm(device);
             fields.emplace_back("extra", large);
             return post("/forget/mclient/forgetbymobile", fields);
         },
         Answer{{"code", 99}, {"errorMsg", "请求无效"}}},
        {"a social registration with a large open id",
         [&] {
             return post("/comm/thirdlogin/register",
                         {{"type", "1"}, {"openid", large}, {"nickname", "n"}, {"accesstoken", "t"}});
         },
         Answer{{"respCode", 1}, {"respData", "bad request"}}},
    };
    for (const auto& request : refused) EXPECT_EQ(request.send(), request.refusal) << request.what;
    // Checked before any acceptable request is sent, so an entry here could come only from a
    // refused one.
    EXPECT_TRUE(registration.received().empty());
    EXPECT_TRUE(recovery.received().empty());

    // A social binding of a large open id, for an account just registered: refused, none made.
    const Answer account = post("/comm/thirdlogin/register",
                              {{"type", "1"}, {"openid", "qq-open-1"}, {"nickname", "n"}, {"accesstoken", "t"}});
    // Fatal, because the uid read next is taken from a successful reply.
    ASSERT_EQ(account.value("respCode", -1), 0) << account;
    const std::string uid = std::to_string(account["respData"]["uid"].get<uint64_t>());
    EXPECT_EQ(post("/comm/thirdlogin/bind", {{"type", "1"}, {"openid", large}, {"uid", uid}, {"accesstoken", "t"}}),
              (Answer{{"respCode", 3}, {"respData", Answer::object()}}));
    EXPECT_FALSE(accounts.boundUid(1, large));

    // Within their bounds the same requests are taken and kept.
    EXPECT_EQ(post(peer::RegistrationService::kSmsCodePath, smsCode, {{"imei", device}}).value("code", -1), 0);
    // For this route 11 is the answer to a request it keeps, as the count of one below shows.
    EXPECT_EQ(post("/forget/mclient/forgetbymobile", recoveryForm(device)).value("code", -1), 11);
    EXPECT_EQ(post("/comm/thirdlogin/bind", {{"type", "1"}, {"openid", "qq-open-1"}, {"uid", uid}, {"accesstoken", "t"}})
                  .value("respCode", -1),
              0);
    // One each: the accepted request and nothing from the refused ones before it.
    EXPECT_EQ(registration.received().size(), 1u);
    EXPECT_EQ(recovery.received().size(), 1u);
    EXPECT_EQ(accounts.boundUid(1, "qq-open-1"), std::stoull(uid));
}

}  // namespace
