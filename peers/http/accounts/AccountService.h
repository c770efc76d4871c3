#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/server/TicketBook.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace peer {

// The account side of the local web API and passport: the passport login (password deciphered
// from "p3" with the test private key, the ticket in Set-Cookie, every refusal code), the
// membership information and the two switches, the social-platform binding, register, bind
// and ticket calls, WeChat's user information (on a peer of its own), and the security-token
// app's account list and ticket. Every request is checked against what the client must send;
// a request that fails a check is refused and the reason kept (the newest kNewestRequestsKept).
// An enciphered password longer than the key holds is refused before deciphering (code 3), and
// each account's wrong passwords slow its further tries (LoginThrottle: code 99 meanwhile, on the
// passport and in passwordHolder alike); the deciphering and the digests run without the
// service's lock. One-shot replies queued on the HTTP peer (enqueue) still come first.
// Thread-safe.
class AccountService {
public:
    static const char* const kPassportPrivateKeyPem;

    struct Account {
        std::string account;
        std::string password;
        uint64_t uid = 0;
        std::string name;
    };

    struct Secrets {
        std::string vcodeSuffix = "Tq7x";
        std::string ticketWord = "tesselword";
    };

    AccountService();
    ~AccountService();
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    // Routes of the web API and the passport (one peer may serve both), and of WeChat's API.
    void install(const HostPeers& hosts);
    void installWeChat(HttpPeer& weChatPeer);

    void setSecrets(Secrets secrets);
    void addAccount(Account account);
    // An account kept across starts: its password is checked against `passwordKey`
    // (passwordKeyOf), the account's own `password` left empty.
    void addKeptAccount(Account account, std::string passwordKey);
    bool hasAccount(uint64_t uid) const;
    // A phone the account logs in with as well as its name.
    void setPhone(uint64_t uid, const std::string& phone);
    // The account that logs in as `name` (its account name or its phone).
    std::optional<uint64_t> uidOf(const std::string& name) const;
    // A new password for an account, as its digest (passwordKeyOf): the only one it then takes.
    void setPasswordKey(uint64_t uid, std::string passwordKey);
    // Makes the passport refuse every login with this code (and texts); none to accept again.
    void setPassportRefusal(std::optional<int> code, std::string errorMsg = "", std::string url = "");
    // Leaves the ticket cookie out of successful passport replies.
    void setOmitTicketCookie(bool omit);
    // The "result" membership dictionary of a user (default {"isvip": 1}).
    void setMembership(uint64_t uid, const std::string& resultJson);
    // What the membership request answers: the record set, passed through `follows` (the user,
    // the record's JSON text; it answers the text to serve), called without the service's lock.
    void setMembershipFollows(std::function<std::string(uint64_t uid, const std::string& resultJson)> follows);
    // The account's display name (its nickname in my information); empty for no account.
    std::string displayName(uint64_t uid) const;
    // The membership's company name (empty when it names none), and a new one for it.
    std::string companyName(uint64_t uid) const;
    void setCompanyName(uint64_t uid, const std::string& name);
    // My information ("/comm/userinfo", respData) of a user; by default the account's name, its
    // display name as nickname and the membership's company.
    void setMineInfo(uint64_t uid, const std::string& respDataJson);
    void setSwitches(const std::string& versionRespData, const std::string& loginRespData);

    // Social platforms (type 1 QQ, 2 WeChat, 3 Sina Weibo).
    void bindPlatformAccount(int type, const std::string& openId, uint64_t uid);
    void setWeChatUnionId(const std::string& openId, const std::string& accessToken, const std::string& unionId);

    // Token app: the accounts of a telephone number with its current dynamic password.
    void addTokenAppPhone(const std::string& phone, const std::string& dynamicPassword, std::vector<uint64_t> uids);

    // The clock the tries at passwords are timed by (milliseconds; the system's by default).
    void setClock(std::function<int64_t()> nowMs);
    // Called (on the peer's thread) after each accepted passport login, with its count.
    void setPassportObserver(std::function<void(int count)> observer);

    // What the peer saw: the newest of each.
    std::vector<std::string> decipheredPasswords() const;
    std::vector<std::string> decipheredTokenAppInfo() const;
    std::vector<std::string> refusals() const;
    // The ticket issued last to a user ("UID=...&TK=..."); empty if none.
    std::string lastTicketOf(uint64_t uid) const;
    // Every ticket issued here, for the peers that check them (HttpPeer::setTicketBook).
    std::shared_ptr<const TicketBook> ticketBook() const;
    std::optional<uint64_t> boundUid(int type, const std::string& openId) const;

    // The account named `account` when `password` is its own, checked as the passport's login
    // checks it (its wrong tries counted with the passport's); nothing for another password, an
    // account with none, or one whose tries wait.
    std::optional<uint64_t> passwordHolder(const std::string& account, const std::string& password) const;

    // A salted PBKDF2 digest of a password, as kept on disk, and whether a password matches one.
    static std::string passwordKeyOf(const std::string& password);
    static bool passwordMatches(const std::string& key, const std::string& password);

    // The ticket cookie value as it goes in a Set-Cookie field.
    static std::string ticketCookie(const std::string& ticket);
    // The md5 the client computes, in upper-case hex.
    static std::string md5Upper(const std::string& text);
    // Deciphers lower-case hex of 128-byte PKCS#1 v1.5 blocks with the test key.
    static std::optional<std::string> decipherHex(const std::string& hex);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
