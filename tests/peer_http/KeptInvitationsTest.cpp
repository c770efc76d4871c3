/*
 * Tests that several services still hold their records after being taken down and started again on
 * the same store path. One start of the services, reached over a local socket, makes a change as
 * account 10000001 and is destroyed. A second start is then queried, and its answers are joined
 * into one string that is compared whole. Each case also plants a badly shaped record for account
 * 10000002 beforehand, and the string shows what that account sees.
 */
#include <httplib.h>

#include "foundation/TimeoutFactor.h"
#include "peers/http/messages/PictureChatService.h"
#include "peers/http/messages/SeekerChatService.h"
#include "peers/http/resumes/PreferSeekerService.h"
#include "peers/http/resumes/PublishInviteService.h"
#include "peers/http/resumes/ResumeDetailService.h"
#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// One start of the services that keep invitations and grabs, on one peer over a real socket, with
// the store of that start.
struct InvitationStart {
    // Members are destroyed from the last up: the client goes first, then the peer, and only then
    // the services whose routes are installed on it. Keep the services declared above the peer.
    peer::PublishInviteService invites;
    peer::ResumeDetailService details;
    peer::PreferSeekerService seekers;
    peer::SeekerChatService chats;
    peer::PictureChatService pictureChat;
    peer::HttpPeer http;
    // Stays null when the peer does not start; get and post then return null JSON instead of
    // dereferencing it.
    std::unique_ptr<httplib::Client> client;

    // All five services share one store and receive it before the peer starts, so no request can
    // reach a service that has no store yet.
    explicit InvitationStart(const std::string& path) {
        const auto store = peer::PeerStore::open(path).store;
        invites.keepIn(store);
        details.keepIn(store);
        seekers.keepIn(store);
        chats.keepIn(store);
        pictureChat.keepIn(store);
        invites.install(http);
        details.install(http);
        seekers.install(http);
        chats.install(http);
        pictureChat.install(http);
        if (http.start() <= 0) return;
        client = std::make_unique<httplib::Client>("127.0.0.1", http.port());
        // A loaded machine (the sanitizers, CI) may take longer than the client's 5 s.
        client->set_read_timeout(static_cast<time_t>(fd::scaledTimeout(10)));
    }

    // The user id in the cookie selects the account a request acts for; the quotes around the PPU
    // value are part of what is sent.
    static httplib::Headers ticketOf(uint64_t user) {
        return {{"Cookie", "PPU=\"UID=" + std::to_string(user) + "&TK=t\""}};
    }
    // The reply's body as JSON; null when there is none.
    Json get(const std::string& path, uint64_t user = 10000001) {
        if (!client) return Json();
        auto got = client->Get(path, ticketOf(user));
        return got ? Json::parse(got->body, nullptr, false) : Json();
    }
    Json post(const std::string& path, const std::string& form, uint64_t user = 10000001) {
        if (!client) return Json();
        auto got = client->Post(path, ticketOf(user), form, "application/x-www-form-urlencoded");
        return got ? Json::parse(got->body, nullptr, false) : Json();
    }
};

// The "name" of each entry of a list, joined by spaces.
std::string listedNames(const Json& list) {
    // Anything but an array gives an empty string, and an entry without a name shows as a question
    // mark: entries named a and b give "a b", with no space at the end.
    std::string names;
    for (const auto& entry : list.is_array() ? list : Json::array())
        names += (names.empty() ? "" : " ") + entry.value("name", std::string("?"));
    return names;
}

// The inner reply an envelope carries as JSON text in "respData".
Json envelopeInner(const Json& reply) {
    // Null when respData is missing or not a string. Text that does not parse gives a discarded
    // value rather than an exception.
    return reply.is_object() && reply.contains("respData") && reply["respData"].is_string()
               ? Json::parse(reply["respData"].get<std::string>(), nullptr, false)
               : Json();
}

}  // namespace

// Invitations and grabs, each kind made by one start over a socket and read back by the next on
// the same store; a record of the wrong shape under 10000002 is passed over, leaving that account
// where it starts.
TEST(PeerStore, KeptInvitationsAndGrabsComeBack) {
    using Path = peer::PublishInviteService;
    struct Case {
        // Both the trace label and the kind under which the wrong record is written, so it is not
        // free text.
        const char* kind;
        // Parses as JSON in every case; only its types or structure are wrong.
        std::string wrongShape;
        std::function<bool(InvitationStart&)> change;
        std::function<std::string(InvitationStart&)> readBack;
        std::string expected;
    };
    const Case cases[] = {
        {"grabbed talents", R"(["20000301", 7])",
         [](InvitationStart& start) {
             return start.get(std::string(Path::kInvitePath) + "?data=20000302_40000302").value("resultmsg", "") == "邀请成功";
         },
         [](InvitationStart& start) {
             const Json grabbed = start.get(std::string(Path::kListPath) + "?invitetype=true")["result"];
             const Json offered = start.get(Path::kListPath)["result"];
             const Json other = start.get(Path::kListPath, 10000002)["result"];
             // One grab moves 李强 from offered to grabbed for 10000001, while 10000002 is still
             // offered all three names.
             return "grabbed " + listedNames(grabbed["data"]) + " | offered " + listedNames(offered["data"]) + " | left " +
                    offered["leftnum"].dump() + " | other offered " + listedNames(other["data"]);
         },
         "grabbed 李强 | offered 王芳 张丽 | left 29 | other offered 王芳 李强 张丽"},
        {"resume invitations", R"({"used":3,"pushed":[5],"read":[],"deleted":[]})",
         [](InvitationStart& start) {
             const Json removed = envelopeInner(start.post("/doduzor/forwarding/delresume", "rid=555&type=1"));
             const Json pushed = envelopeInner(start.post("/doduzor/forwarding/pushresume", "rid=1234&ruid=20000101&infoid=30001"));
             // The defaults of -1 keep a missing number from passing as a success.
             return pushed.value("result", Json()).value("leftnum", -1) == 4 && removed.value("resultcode", -1) == 0;
         },
         [](InvitationStart& start) {
             const Json removed = envelopeInner(start.post("/doduzor/forwarding/delresume", "rid=555&type=1"));
             // These counts are asked of the service object directly. The account with the wrong
             // record must show 5, so the used count of 3 in that record must have no effect.
             return std::to_string(start.details.leftInvites(10000001)) +
                    (start.details.pushed(10000001, "1234") ? " pushed " : " not pushed ") +
                    removed.value("resultmsg", "") + " | other " + std::to_string(start.details.leftInvites(10000002));
         },
         "4 pushed 简历已删除 | other 5"},
        {"job seeker offers", R"([20000201, "20000203"])",
         [](InvitationStart& start) {
             return envelopeInner(start.post(peer::PreferSeekerService::kResultPath, "to_uids=20000202")).value("resultcode", -1) == 0;
         },
         [](InvitationStart& start) {
             std::string out;
             for (const uint64_t user : {uint64_t(10000001), uint64_t(10000002)}) {
                 // The last digit labels the account: 10000001 gives "1:". With one offered seeker
                 // for the first account and none for the second, the result is "1: 刘洋 2: ",
                 // including the final space.
                 out += std::to_string(user % 10) + ":";
                 // The value call returns a copy, so the loop does not point into the temporary
                 // inner reply. Only seekers with ispush 1 are listed.
                 for (const auto& seeker : envelopeInner(start.get(peer::PreferSeekerService::kListPath, user)).value("result", Json::array()))
                     if (seeker.value("ispush", 0) == 1) out += " " + seeker.value("name", std::string("?"));
                 out += " ";
             }
             return out;
         },
         "1: 刘洋 2: "},
        {"chat invitations", R"("not an invitation")",
         [](InvitationStart& start) {
             return start.get("/tessel/sendinvitation?touid=20000001&jobid=30001")["result"].value("inviteid", 0) == 1;
         },
         [](InvitationStart& start) {
             // Taken before the next invitation is sent, so the count of 1 covers only what came
             // from the store.
             const auto kept = start.chats.invitations();
             // Ids go on after the highest kept.
             const Json next = start.get("/tessel/sendinvitation?touid=20000002&jobid=30001");
             return std::to_string(kept.size()) + " " + (kept.empty() ? "" : Json::parse(kept[0]).value("touid", "")) +
                    " next " + next["result"].value("inviteid", Json()).dump();
         },
         "1 20000001 next 2"},
        {"picture chat greetings", R"([[20000101, 1765000000000], [20000102]])",
         [](InvitationStart& start) {
             return start.get(std::string(peer::PictureChatService::kHiPath) + "?ruserid=20000101").value("resultcode", -1) == 0;
         },
         [](InvitationStart& start) {
             const Json greeted = start.get(peer::PictureChatService::kAlreadyPath)["result"];
             // A page of one entry shows who leads the list: 张伟 for the account that sent the
             // greeting, still 王小燕 for the other.
             const Json first = start.get(std::string(peer::PictureChatService::kListPath) + "?index=1&pagesize=1");
             const Json other = start.get(std::string(peer::PictureChatService::kListPath) + "?index=1&pagesize=1", 10000002);
             // The size check comes first so that entry 0 is read only when it exists.
             return "greeted " + listedNames(greeted) + (greeted.size() == 1 && greeted[0]["sortid"].is_number() ? " with its time" : "") +
                    " | first " + listedNames(first["result"]["data"]) + " | other first " + listedNames(other["result"]["data"]);
         },
         "greeted 王小燕 with its time | first 张伟 | other first 王小燕"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new folder for each case, so that no case reads another's records.
        TestFolder folder("peer-store-invitations");
        const std::string path = (folder.path() / "peers.sqlite").string();
        // Written before the first start, so both starts meet the wrong record. The store pointer
        // is a temporary, released at the end of the statement.
        ASSERT_TRUE(peer::PeerStore::open(path).store->write(c.kind, "10000002", c.wrongShape));
        {
            // The inner scope destroys this start before the next one opens the path, so the
            // second start cannot draw on the first one's memory.
            InvitationStart first(path);
            ASSERT_TRUE(first.client);
            ASSERT_TRUE(c.change(first));
        }
        InvitationStart again(path);
        ASSERT_TRUE(again.client);
        // A mismatch here lets the remaining cases run, whereas a failed ASSERT above ends the
        // whole test.
        EXPECT_EQ(c.readBack(again), c.expected);
    }
}
