#pragma once

#include "peers/common/BodyBudget.h"
#include "wire/im_base.pb.h"
#include "wire/msg.pb.h"
#include "wire/user.pb.h"
#include "wire/web.pb.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace peer {

// One packet the peer received, with the clock time (fd::clock()) it arrived at.
struct ReceivedPacket {
    double time = 0;
    int connection = 0;  // 1 for the first accepted connection, then 2, ...
    int32_t headerCmd = 0;
    int32_t orgLen = 0;
    std::string header;  // the 48 header bytes as received
    std::string body;
    CProtocolClientReq envelope;  // parsed from body (empty for keep-alive and logout)
    bool envelopeComplete = true;

    const std::string& cmd() const { return envelope.cmd(); }
    const std::string& subCmd() const { return envelope.sub_cmd(); }
    bool is(const std::string& c, const std::string& s) const { return cmd() == c && subCmd() == s; }
};

// One scripted page of kept messages for "msg"/"get_offline_msg".
struct OfflinePageScript {
    std::vector<CProtocolServerResp> envelopes;
    uint64_t lastMsgTime = 0;
    uint64_t lastMsgId = 0;
    uint32_t code = 0;
    // Told on the peer's thread once the page has gone out.
    std::function<void()> delivered;
};

// How a login on the connection is proved: the account an account and its password name, and
// the account a ticket was issued to; nothing when they prove none. Called on workers of their
// own (several at once), so a slow check holds no other connection; a connection's packets after
// its login wait for the login's answer.
struct LoginChecks {
    std::function<std::optional<uint64_t>(const std::string& account, const std::string& password)> password;
    std::function<std::optional<uint64_t>(const std::string& ticket)> ticket;
};

// A local messaging server that speaks the connection's protocol on 127.0.0.1: it frames
// packets behind the 48-byte header, answers the login (code settable, 200000 by default),
// offline pages from a script, user queries, chat sends and acknowledgements, pushes chat
// messages, reminders, system notices and kick-outs on command, can stay silent, cut the
// connection or send garbage, and records every packet. Runs on a thread of its own; every
// member is safe to call from any thread.
class MessagingPeer {
public:
    // The longest body the connection's framing takes; a client that announces more is cut.
    static constexpr int32_t kMaxBodyLength = 4 * 1024 * 1024;
    // The record keeps the newest packets only, within both bounds (its bytes count each packet
    // whole: its bytes and the envelope parsed from them).
    static constexpr size_t kMaxRecordedPackets = 65536;
    static constexpr size_t kMaxRecordedBytes = 64 * 1024 * 1024;

    // What connections hold of packets not yet whole counts against `budget` (shared with other
    // peers, or one of the peer's own); a connection whose bytes find no room is cut.
    explicit MessagingPeer(std::shared_ptr<BodyBudget> budget = nullptr);
    ~MessagingPeer();
    MessagingPeer(const MessagingPeer&) = delete;
    MessagingPeer& operator=(const MessagingPeer&) = delete;

    // Listens on 127.0.0.1 (port 0 picks one); the port, or -1 on failure.
    int start(int port = 0);
    void stop();
    int port() const;

    // Refusals of a login whose checks fail: a wrong password, an account not known, a cookie
    // (field 5) or a ticket (field 12) not issued to an account, a login with neither.
    static constexpr uint32_t kLoginAccepted = 200000;
    static constexpr uint32_t kWrongPassword = 401011;
    static constexpr uint32_t kUnknownAccount = 401012;
    static constexpr uint32_t kCookieRefused = 401013;
    static constexpr uint32_t kTicketRefused = 401017;
    static constexpr uint32_t kSessionRefused = 401018;

    // Login answers.
    void setLoginCode(uint32_t code);
    void setLoginUser(uint64_t uid, std::string username);
    // A further account: logins naming it (or with a ticket of its id) are answered as it.
    void addLoginUser(uint64_t uid, std::string username);
    // From now on a login is answered only as the account the checks prove (by its name set
    // above), and refused otherwise. Without checks (a peer of a test of its own) a login is
    // answered as the account it names or whose id its ticket carries, else as setLoginUser's.
    void setLoginChecks(LoginChecks checks);
    // User queries: the code of the reply and the display names (field 2) by user id.
    void setQueryCode(uint32_t code);
    void setDisplayName(uint64_t uid, std::string name);
    // Chat sends: the code of the reply and the server time stamp it carries.
    void setSendTmpCode(uint32_t code);
    void setSendTmpTimeStamp(uint32_t stamp);
    void setRecommendCounts(uint32_t remind, uint32_t recommend);
    // "statis"/"tessel": the JSON text of the team-message reply (an empty content until set).
    void setTeamMessage(std::string jsonText);
    // "user"/"last_contacts": the recent partners answered for every page asked (none until set),
    // to the accounts `whose` names (every account when not given).
    void setLastContacts(std::vector<CContactInfo> contacts, std::function<bool(uint64_t uid)> whose = {});

    // Offline pages are answered in the order queued; an empty page once none is left.
    void enqueueOfflinePage(OfflinePageScript page);
    // Pages for one account only, answered before the shared ones to a connection logged in as it.
    void enqueueOfflinePageFor(uint64_t uid, OfflinePageScript page);
    // Kept messages as the server stores them.
    static CProtocolServerResp chatEnvelope(const std::string& subCmd, const CMsgPBContent& message);
    static CProtocolServerResp systemEnvelope(const CPushMsgPBContent& message);

    // Silence: answer nothing at all, or leave the next `count` requests of a pair unanswered.
    void setSilent(bool silent);
    void silenceNext(const std::string& cmd, const std::string& subCmd, int count = 1);
    // Leaves the n-th request of a pair (1 = the first since start) unanswered.
    void silenceNth(const std::string& cmd, const std::string& subCmd, int n);
    // Leaves the n-th request of a pair and every later one unanswered.
    void silenceFrom(const std::string& cmd, const std::string& subCmd, int n);

    // Pushes (envelope type 3, header command 2) to every open connection.
    void pushChat(const CMsgPBContent& message, bool temporary = false);
    void pushAckTmpNotify(const CMsgAckContent& ack);
    void pushSystemMessage(const CPushMsgPBContent& message);
    void pushRemind(const CWebRemindContent& remind);
    void pushKickout();
    // Recruiting notices: system messages (type 2) whose body's root carries the tid: "003" a
    // new resume, "201" a system notice for the recruiting assistant, "004" a notice the hub
    // routes by its "dataType" child. Fields become child elements, in order, their text escaped.
    using NoticeFields = std::vector<std::pair<std::string, std::string>>;
    static std::string recruitNoticeBody(const std::string& tid, const NoticeFields& fields);
    static CPushMsgPBContent recruitNotice(const std::string& tid, const NoticeFields& fields, uint64_t msgId = 0,
                                           uint32_t time = 0);
    void pushRecruitNotice(const std::string& tid, const NoticeFields& fields, uint64_t msgId = 0, uint32_t time = 0);
    // A "004" notice of a dataType with the fields its receiver reads (sample values; `sortid`
    // in milliseconds stamps it): zpdownload, zptalents, zpstates, zpstatescomment,
    // zpstatesgood, zpstatesbad, zpquickrecruit, jobsysmiscrecu, zpmodifyreason, zpstateapprove;
    // any other name gets the dataType alone.
    static NoticeFields recruitNoticeFields(const std::string& dataType, int64_t sortid);
    // A "201" system notice: title, body, link and type.
    static NoticeFields systemNoticeFields(const std::string& title, const std::string& body, const std::string& url = "",
                                           const std::string& type = "");
    void pushEnvelope(const CProtocolServerResp& envelope, int32_t headerCmd = 2);
    // `count` chat messages to `to` from `from`, ids firstId, firstId + 1, ..., built and
    // written as fast as the peer can.
    void pushChatBurst(uint64_t from, uint64_t to, uint64_t firstId, size_t count);
    // Raw bytes to every open connection (garbage, split packets, ...).
    void sendRaw(const std::string& bytes);
    // A whole packet: header with this command and body length, then the body.
    static std::string packet(int32_t headerCmd, const std::string& body);

    // Closes every open connection.
    void cutConnections();

    // The recorded packets, oldest first (the newest kMaxRecordedPackets at most).
    std::vector<ReceivedPacket> packets() const;
    std::vector<ReceivedPacket> packetsOf(const std::string& cmd, const std::string& subCmd) const;
    // How many of the recorded packets are of this pair (without copying them).
    size_t countOf(const std::string& cmd, const std::string& subCmd) const;
    std::vector<ReceivedPacket> packetsWithHeaderCmd(int32_t headerCmd) const;
    size_t packetCount() const;
    // The clock time (fd::clock()) the latest login's answer was put on its connection, which
    // writes it at once; none before the first.
    std::optional<double> lastLoginAnswered() const;
    void clearPackets();
    int acceptedConnections() const;
    // How often the peer's thread has gone round its loop (a peer at rest hardly moves it).
    uint64_t loopPasses() const;
    int openConnections() const;
    // Whether a connection from this local port of the client is open at the peer.
    bool hasConnectionFrom(int clientPort) const;
    // Waits in real time until cond() holds; false on time-out.
    bool waitUntil(const std::function<bool()>& cond, double realTimeoutSeconds = 10) const;

    // The server list file that names this peer (and any further entries).
    static std::string serverListXml(const std::vector<std::pair<std::string, int>>& servers);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
