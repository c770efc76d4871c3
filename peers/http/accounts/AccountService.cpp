/*
 * Answers the login side of a job app's servers from one in-memory state: password login at the
 * passport, membership and profile reads, social-account binding and tickets, a two-step login by
 * dynamic password, and WeChat's user lookup. Setters fill that state, and the handlers put on the
 * peers read and change it. One mutex guards it; the lookup helpers inside expect the caller to
 * hold it, while the password login takes it itself in stages. Handlers keep only a weak pointer,
 * so they answer 503 once the service is gone. A social account gets a ticket after register, bind
 * and getppu in that order, or after a password login in place of register.
 */
#include "peers/http/accounts/AccountService.h"

#include "peers/http/accounts/AccountFieldBounds.h"
#include "peers/http/accounts/LoginThrottle.h"
#include "peers/http/server/WallClock.h"

#include <nlohmann/json.hpp>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <set>

namespace peer {

using Json = nlohmann::ordered_json;

namespace {
// A social account's nickname, and how many such accounts a run keeps.
constexpr size_t kLongestNickname = 256;
// A limit on registrations remembered for trimming, not on accounts: one that was bound leaves the
// list but stays an account.
constexpr size_t kMostSocialRegistrations = 1000;
// The social bindings the binding route keeps; an access token's length.
constexpr size_t kMostSocialBindings = 2000;
constexpr size_t kLongestAccessToken = 512;
}  // namespace

// Shared by the service and, weakly, by its handlers. The mutex is not recursive, so code that
// runs under it must use these members directly and never the service's locking methods, which
// would block on themselves.
struct AccountService::State {
    mutable std::mutex mutex;
    Secrets secrets;
    std::vector<Account> accounts;
    // An entry here outranks the clear password in Account. An empty entry matches no password
    // once the clear one is wiped, so such an account cannot log in by password.
    std::map<uint64_t, std::string> passwordKeys;  // of the accounts kept across starts
    std::map<std::string, uint64_t> loginPhones;   // the phones accounts log in with too
    // While set, a well-formed passport login gets this code in place of a look at the account.
    std::optional<int> refusalCode;
    std::string refusalMsg, refusalUrl;
    bool omitCookie = false;
    // JSON text by uid, kept as given and put into replies unparsed, so what a setter passes must
    // already be valid JSON.
    std::map<uint64_t, std::string> membership;
    // Called without the mutex, unlike the clock and the passport observer, so it may call back
    // into the service.
    std::function<std::string(uint64_t, const std::string&)> membershipFollows;
    std::map<uint64_t, std::string> mineInfo;
    std::string versionData = R"({"res":1})";
    std::string loginData = R"({"res":1,"alipay":1,"wechat":1})";
    // Platform type and open id to uid. The key allows one account for each social identity; the
    // bind route also scans the values so that an account gets one identity of a type.
    std::map<std::pair<int, std::string>, uint64_t> bindings;
    // Accounts a social account may be bound to: one just registered for it, or one whose password
    // the passport just took. A bind takes its account out.
    std::set<uint64_t> bindable;
    // Open id and access token together to union id, so a known open id with another token finds
    // nothing.
    std::map<std::pair<std::string, std::string>, std::string> unionIds;
    // What the token app's login checks for a phone: the password to match, and the accounts the
    // user may then choose from.
    struct Phone {
        std::string dynamicPassword;
        std::vector<uint64_t> uids;
    };
    std::map<std::string, Phone> phones;
    // Ties the second step of the token login to the phone proven in the first; without it the
    // chosen userid could not be checked against that phone's accounts.
    std::map<std::string, std::string> vrnTokens;  // token -> phone
    // Per run, whatever keeps the accounts.
    std::shared_ptr<TicketBook> tickets = std::make_shared<TicketBook>();
    // The newest of each.
    std::deque<std::string> passwords, tokenInfo, refusals;
    // Has no lock of its own here: each call to it is made with the mutex held.
    LoginThrottle throttle;
    // Read with the mutex held, so a clock set in its place must not call the service.
    std::function<int64_t()> nowMs = systemNowMs;
    std::function<void(int)> passportObserver;
    // Counts successful passport logins only while an observer is set; the number is raised in the
    // call to it.
    int passportLogins = 0;
    uint64_t nextUid = 900000;

    // An account's own name wins over a login phone with the same text. The pointer leads into
    // `accounts`, so it holds only until that vector changes: use it under the lock and copy out
    // what is needed later.
    const Account* accountByName(const std::string& name) const {
        for (const auto& a : accounts)
            if (a.account == name) return &a;
        const auto phone = loginPhones.find(name);
        return phone == loginPhones.end() ? nullptr : accountByUid(phone->second);
    }
    const Account* accountByUid(uint64_t uid) const {
        for (const auto& a : accounts)
            if (a.uid == uid) return &a;
        return nullptr;
    }
    // What an account's password is checked against: its kept digest, else the password given it.
    std::pair<std::string, std::string> passwordOf(const Account& account) const {
        // Returned by value so the slow digest can be worked out after the lock is let go, when
        // the account itself may have moved or gone.
        const auto key = passwordKeys.find(account.uid);
        return {key == passwordKeys.end() ? std::string() : key->second, account.password};
    }
    std::string issueTicket(uint64_t uid) { return tickets->issue(uid); }
    // The reason goes to the kept list and not into the reply, so a test can see why a request was
    // turned down while the client sees only the body. A wrong password or an unknown name is an
    // ordinary answer and does not pass through here. Needs the mutex held.
    HttpReply refuse(const std::string& reason, const std::string& body) {
        keepNewest(refusals, reason);
        return HttpReply::json(body);
    }

    // Must be called without the mutex: it takes the lock itself, twice or more on the way to a
    // ticket.
    HttpReply passportLogin(const HttpExchange& request);

    // The accounts social logins registered here, oldest first: past kMostSocialRegistrations
    // the oldest go, and with them their accounts when never bound.
    std::deque<uint64_t> socialRegistered;
    // With 1000 remembered, the 1001st registration pushes out the first. If that uid is still in
    // `bindable` it was never bound, and its account is deleted; if a bind took it out, the
    // account stays because a binding points at it.
    void dropOldestSocialRegistrations() {
        while (socialRegistered.size() > kMostSocialRegistrations) {
            const uint64_t uid = socialRegistered.front();
            socialRegistered.pop_front();
            // erase gives 0 when the uid is no longer there, which is the sign that the account
            // was bound and must be kept.
            if (!bindable.erase(uid)) continue;
            accounts.erase(std::remove_if(accounts.begin(), accounts.end(), [uid](const Account& a) { return a.uid == uid; }),
                           accounts.end());
        }
    }
};

namespace {

// A field sent with an empty value counts as present, so a missing field can be told from an empty
// one.
bool hasField(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return true;
    return false;
}

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char may hold for bytes above 127.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Takes lower-case digits only: "4a" gives 4 * 16 + 10 = 74, while "4A", an odd length or any
// other character gives nullopt. Empty text gives an empty string, which the caller has to turn
// down itself.
std::optional<std::string> hexToBytes(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

// A std::string passed as `data` becomes a JSON string in respData, with its quotes escaped, even
// when it holds JSON text; a parsed Json becomes a nested value. Routes differ in which they send,
// so changing the argument's type changes the reply's shape.
std::string webReply(int code, const Json& data) { return Json{{"respCode", code}, {"respData", data}}.dump(); }

}  // namespace

AccountService::AccountService() : state_(std::make_shared<State>()) {}
AccountService::~AccountService() = default;

std::string AccountService::md5Upper(const std::string& text) { return md5Hex(text, true); }

namespace {
// Applies to new digests only. Each digest carries its own number of rounds, so changing this
// leaves the kept ones readable.
constexpr int kKeyRounds = 100000;

// Two lower-case digits a byte, high half first: byte 74 gives 74 >> 4 = 4 and 74 & 15 = 10, so
// "4a".
std::string hexOf(const unsigned char* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// The salt goes in as the text it is given, so the caller's 32 hex characters are the salt, not
// the 16 bytes they stand for. Both making and checking a digest rely on this; decoding it in one
// place only would make every kept password fail. The result is 64 hex digits.
std::optional<std::string> derivedKey(const std::string& password, const std::string& salt, int rounds) {
    unsigned char key[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), rounds,
                          EVP_sha256(), sizeof key, key) != 1)
        return std::nullopt;
    return hexOf(key, sizeof key);
}
}  // namespace

// "pbkdf2-sha256$ROUNDS$SALT$KEY", the salt and key in hex.
std::string AccountService::passwordKeyOf(const std::string& password) {
    unsigned char salt[16];
    // Without random bytes there is no digest at all: the caller gets an empty string rather than
    // one with a predictable salt.
    if (RAND_bytes(salt, sizeof salt) != 1) return {};
    const std::string saltHex = hexOf(salt, sizeof salt);
    const auto key = derivedKey(password, saltHex, kKeyRounds);
    return key ? "pbkdf2-sha256$" + std::to_string(kKeyRounds) + "$" + saltHex + "$" + *key : std::string();
}

// Splits the digest at its dollar signs. The prefix takes 14 characters, so with rounds "100000"
// the second sign is at 20, the salt runs from 21 to 52, the third sign is at 53 and the key
// starts at 54. Text that does not have this form matches nothing and does not throw.
bool AccountService::passwordMatches(const std::string& key, const std::string& password) {
    const std::string prefix = "pbkdf2-sha256$";
    if (key.rfind(prefix, 0) != 0) return false;
    const size_t roundsEnd = key.find('$', prefix.size());
    const size_t saltEnd = roundsEnd == std::string::npos ? std::string::npos : key.find('$', roundsEnd + 1);
    if (saltEnd == std::string::npos) return false;
    const std::string rounds = key.substr(prefix.size(), roundsEnd - prefix.size());
    // At most seven digits, so 9999999 at the largest: this keeps std::stoi from throwing and
    // bounds the work a kept digest can ask for.
    if (rounds.empty() || rounds.size() > 7 || rounds.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto derived = derivedKey(password, key.substr(roundsEnd + 1, saltEnd - roundsEnd - 1), std::stoi(rounds));
    const std::string kept = key.substr(saltEnd + 1);
    // CRYPTO_memcmp takes as long wherever the first difference lies, and it reads the same length
    // from both sides, so the sizes must be compared first.
    return derived && derived->size() == kept.size() && CRYPTO_memcmp(derived->data(), kept.data(), kept.size()) == 0;
}

namespace {
// Whether `password` is the one of an account whose digest is `key` (empty for an account
// made in this run, whose password is `clear`). An account without a password has none to match.
bool passwordFits(const std::pair<std::string, std::string>& kept, const std::string& password) {
    const auto& [key, clear] = kept;
    // A kept digest decides alone; the clear password is not tried after it fails.
    if (!key.empty()) return AccountService::passwordMatches(key, password);
    return !clear.empty() && clear.size() == password.size() &&
           CRYPTO_memcmp(clear.data(), password.data(), clear.size()) == 0;
}
}  // namespace

// Gives the uid when the name or login phone and the password fit, and nullopt alike for an
// unknown name, a wrong password or too many tries. It shares the throttle with the passport
// login, so tries by either way count against the same uid.
std::optional<uint64_t> AccountService::passwordHolder(const std::string& account, const std::string& password) const {
    std::pair<std::string, std::string> kept;
    uint64_t uid = 0;
    {
        std::lock_guard l(state_->mutex);
        const Account* known = state_->accountByName(account);
        if (!known) return std::nullopt;
        uid = known->uid;
        kept = state_->passwordOf(*known);
        // Asked before the digest is worked out, so a throttled try costs no derivation.
        if (!state_->throttle.begin(uid, state_->nowMs())) return std::nullopt;
    }
    // The digest takes a while: worked out without the lock.
    if (!passwordFits(kept, password)) return std::nullopt;
    std::lock_guard l(state_->mutex);
    // Reported only after a match, and under the lock again because the throttle is shared state.
    state_->throttle.right(uid);
    return uid;
}

void AccountService::setClock(std::function<int64_t()> nowMs) {
    std::lock_guard l(state_->mutex);
    state_->nowMs = std::move(nowMs);
}

// The quotes are part of the cookie's value as sent. The getppu route puts this whole text, path
// and all, in its body as well.
std::string AccountService::ticketCookie(const std::string& ticket) {
    return "PPU=\"" + ticket + "\"; Path=/; HttpOnly";
}

// Deciphers hex text block by block with the passport's private key and joins the pieces. With a
// key of 128 bytes, 256 hex digits make one block. Bad hex, empty input, a length that is not a
// whole number of blocks or one failing block gives nullopt, never a partial text. It touches no
// shared state, so it can run with or without the lock.
std::optional<std::string> AccountService::decipherHex(const std::string& hex) {
    auto bytes = hexToBytes(hex);
    if (!bytes || bytes->empty()) return std::nullopt;
    BIO* bio = BIO_new_mem_buf(kPassportPrivateKeyPem, -1);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return std::nullopt;
    const size_t block = static_cast<size_t>(EVP_PKEY_get_size(key));
    std::optional<std::string> plain;
    if (bytes->size() % block == 0) {
        plain = std::string();
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_decrypt_init(ctx);
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
        for (size_t offset = 0; offset < bytes->size(); offset += block) {
            std::string out(block, '\0');
            // In: the room in `out`. Out: the length of the plain text, which is shorter than the
            // block because the padding is gone; the resize below cuts off the rest.
            size_t outLength = out.size();
            if (EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &outLength,
                                 reinterpret_cast<const unsigned char*>(bytes->data() + offset), block) <= 0) {
                // Drops the blocks already deciphered too, then leaves by break so that the
                // context and key are still freed.
                plain.reset();
                break;
            }
            out.resize(outLength);
            *plain += out;
        }
        EVP_PKEY_CTX_free(ctx);
    }
    EVP_PKEY_free(key);
    return plain;
}

void AccountService::setSecrets(Secrets secrets) { std::lock_guard l(state_->mutex); state_->secrets = std::move(secrets); }
void AccountService::addAccount(Account account) { std::lock_guard l(state_->mutex); state_->accounts.push_back(std::move(account)); }
void AccountService::addKeptAccount(Account account, std::string passwordKey) {
    std::lock_guard l(state_->mutex);
    // The clear text is wiped so that the digest is the only thing a password can be checked
    // against.
    account.password.clear();
    state_->passwordKeys[account.uid] = std::move(passwordKey);
    state_->accounts.push_back(std::move(account));
}
void AccountService::setPhone(uint64_t uid, const std::string& phone) {
    std::lock_guard l(state_->mutex);
    // A phone given again passes to the newer uid. The uid is not checked here; a phone whose
    // account does not exist finds nobody at login.
    state_->loginPhones[phone] = uid;
}
std::optional<uint64_t> AccountService::uidOf(const std::string& name) const {
    std::lock_guard l(state_->mutex);
    const Account* known = state_->accountByName(name);
    return known ? std::optional<uint64_t>(known->uid) : std::nullopt;
}
void AccountService::setPasswordKey(uint64_t uid, std::string passwordKey) {
    std::lock_guard l(state_->mutex);
    // Wipes the old clear password in the same locked step that stores the digest, so no login
    // sees the new digest missing and the old password gone.
    for (auto& account : state_->accounts)
        if (account.uid == uid) account.password.clear();
    state_->passwordKeys[uid] = std::move(passwordKey);
}
void AccountService::setPassportRefusal(std::optional<int> code, std::string errorMsg, std::string url) {
    std::lock_guard l(state_->mutex);
    // nullopt ends the refusals and lets logins reach the account check again.
    state_->refusalCode = code;
    state_->refusalMsg = std::move(errorMsg);
    state_->refusalUrl = std::move(url);
}
void AccountService::setOmitTicketCookie(bool omit) { std::lock_guard l(state_->mutex); state_->omitCookie = omit; }
void AccountService::setMembership(uint64_t uid, const std::string& resultJson) {
    std::lock_guard l(state_->mutex);
    state_->membership[uid] = resultJson;
}
void AccountService::setMembershipFollows(std::function<std::string(uint64_t, const std::string&)> follows) {
    std::lock_guard l(state_->mutex);
    state_->membershipFollows = std::move(follows);
}
std::string AccountService::displayName(uint64_t uid) const {
    std::lock_guard l(state_->mutex);
    const Account* account = state_->accountByUid(uid);
    return account ? account->name : std::string();
}

std::string AccountService::companyName(uint64_t uid) const {
    std::lock_guard l(state_->mutex);
    auto it = state_->membership.find(uid);
    if (it == state_->membership.end()) return "";
    // The false turns parse exceptions off: broken text gives a discarded value, which is not an
    // object, so the name comes back empty.
    const Json membership = Json::parse(it->second, nullptr, false);
    if (!membership.is_object() || !membership.contains("companyname") || !membership["companyname"].is_string()) return "";
    return membership["companyname"].get<std::string>();
}
void AccountService::setCompanyName(uint64_t uid, const std::string& name) {
    std::lock_guard l(state_->mutex);
    auto it = state_->membership.find(uid);
    // Starts from the same default the membership route sends for a user with none, so setting a
    // name does not change the membership itself. Other members of a stored object are kept, and
    // the ordered Json keeps their order.
    Json membership = it == state_->membership.end() ? Json{{"isvip", 1}} : Json::parse(it->second, nullptr, false);
    if (!membership.is_object()) membership = Json{{"isvip", 1}};
    membership["companyname"] = name;
    state_->membership[uid] = membership.dump();
}
void AccountService::setMineInfo(uint64_t uid, const std::string& respDataJson) {
    std::lock_guard l(state_->mutex);
    state_->mineInfo[uid] = respDataJson;
}
void AccountService::setSwitches(const std::string& versionRespData, const std::string& loginRespData) {
    std::lock_guard l(state_->mutex);
    state_->versionData = versionRespData;
    state_->loginData = loginRespData;
}
void AccountService::bindPlatformAccount(int type, const std::string& openId, uint64_t uid) {
    std::lock_guard l(state_->mutex);
    // Replaces an existing binding and skips the proof the bind route asks for; it is the way for
    // the caller's own set-up to bind an account.
    state_->bindings[{type, openId}] = uid;
}
void AccountService::setWeChatUnionId(const std::string& openId, const std::string& accessToken, const std::string& unionId) {
    std::lock_guard l(state_->mutex);
    state_->unionIds[{openId, accessToken}] = unionId;
}
void AccountService::addTokenAppPhone(const std::string& phone, const std::string& dynamicPassword,
                                      std::vector<uint64_t> uids) {
    std::lock_guard l(state_->mutex);
    // Replaces the phone's whole entry. Tokens already given out name the phone, so they are
    // checked against the new list of accounts.
    state_->phones[phone] = State::Phone{dynamicPassword, std::move(uids)};
}
void AccountService::setPassportObserver(std::function<void(int)> observer) {
    std::lock_guard l(state_->mutex);
    state_->passportObserver = std::move(observer);
}
// Returns a copy made under the lock. It holds what each well-formed login deciphered to,
// including logins that were then refused.
std::vector<std::string> AccountService::decipheredPasswords() const { std::lock_guard l(state_->mutex); return listOf(state_->passwords); }
std::vector<std::string> AccountService::decipheredTokenAppInfo() const { std::lock_guard l(state_->mutex); return listOf(state_->tokenInfo); }
std::vector<std::string> AccountService::refusals() const { std::lock_guard l(state_->mutex); return listOf(state_->refusals); }
// Needs no lock for the pointer, which is set when the state is made and not replaced afterwards.
std::string AccountService::lastTicketOf(uint64_t uid) const { return state_->tickets->lastOf(uid); }
// Shared ownership: the book stays usable for its holder after the service is gone.
std::shared_ptr<const TicketBook> AccountService::ticketBook() const { return state_->tickets; }
bool AccountService::hasAccount(uint64_t uid) const {
    std::lock_guard l(state_->mutex);
    return state_->accountByUid(uid) != nullptr;
}
std::optional<uint64_t> AccountService::boundUid(int type, const std::string& openId) const {
    std::lock_guard l(state_->mutex);
    auto it = state_->bindings.find({type, openId});
    if (it == state_->bindings.end()) return std::nullopt;
    return it->second;
}

// Works in three stages: check the form under the lock, decipher without it, look up the account
// under it, work out the digest without it, then issue the ticket under it. Only copies cross the
// gaps, because accounts may change meanwhile.
HttpReply AccountService::State::passportLogin(const HttpExchange& request) {
    auto form = request.formPairs();
    const std::string account = valueOf(form, "username");
    const std::string p3 = valueOf(form, "p3");
    {
        std::lock_guard lock(mutex);
        const char* keys[] = {"username", "ctype", "mid", "vcode", "loginflag", "p3", "source", "rsakeyversion", "vptype"};
        const std::string refused = Json{{"code", 99}, {"errorMsg", "请求无效"}}.dump();
        // Nine fields in all and each of the nine names present leaves no room for an extra or a
        // repeated field; neither check is enough alone.
        if (form.size() != 9) return refuse("passport: not nine fields", refused);
        for (const char* key : keys)
            if (!hasField(form, key)) return refuse(std::string("passport: missing ") + key, refused);
        std::string source = valueOf(form, "source");
        if (valueOf(form, "ctype") != "1" || valueOf(form, "loginflag") != "0" || valueOf(form, "rsakeyversion") != "1" ||
            valueOf(form, "vptype") != "RSA2" || (source != "kestrow-ios" && source != "app-ios"))
            return refuse("passport: fixed field", refused);
        std::string digest = md5Upper(account + valueOf(form, "mid") + "1" + secrets.vcodeSuffix);
        // Compares characters 9 to 16 of the 32 digit digest, in lower case, so a check code sent
        // in capitals is refused.
        if (valueOf(form, "vcode") != lower(digest.substr(8, 8))) return refuse("passport: vcode", refused);
        // Longer than the key holds: refused before any deciphering.
        if (p3.size() > kLongestEncipheredPassword)
            return refuse("passport: p3 longer than the key holds",
                          Json{{"code", 3}, {"errorMsg", "密码格式有误"}, {"url", ""}}.dump());
    }
    const auto password = decipherHex(p3);
    std::pair<std::string, std::string> kept;
    uint64_t uid = 0;
    {
        std::lock_guard lock(mutex);
        // Checked only here, after locking again, because refuse writes to the shared list.
        if (!password) return refuse("passport: p3", Json{{"code", 99}, {"errorMsg", "请求无效"}}.dump());
        keepNewest(passwords, *password);
        // Comes after the password is recorded and before the account is looked up, so a set
        // refusal leaves the throttle untouched and holds for unknown names too.
        if (refusalCode)
            return HttpReply::json(Json{{"code", *refusalCode}, {"errorMsg", refusalMsg}, {"url", refusalUrl}}.dump());
        const Account* known = accountByName(account);
        if (!known) return HttpReply::json(Json{{"code", 4}, {"errorMsg", "用户名不存在"}, {"url", ""}}.dump());
        uid = known->uid;
        kept = passwordOf(*known);
        // Too many wrong tries at this account just now.
        if (!throttle.begin(uid, nowMs()))
            return HttpReply::json(Json{{"code", 99}, {"errorMsg", "请稍后再试"}, {"url", ""}}.dump());
    }
    const bool fits = passwordFits(kept, *password);
    std::lock_guard lock(mutex);
    if (!fits) return HttpReply::json(Json{{"code", 6}, {"errorMsg", "用户名与密码不符"}, {"url", ""}}.dump());
    throttle.right(uid);
    std::string ticket = issueTicket(uid);
    // Checked before the account becomes bindable or the observer is told, so a login that got no
    // ticket leaves neither trace.
    if (ticket.empty()) return HttpReply::json(Json{{"code", 99}, {"errorMsg", "请稍后再试"}}.dump(), 503);
    // The password has just been proven, which is what the bind route asks for. The mark stays
    // until a bind uses it up.
    bindable.insert(uid);
    HttpReply reply = HttpReply::json(Json{{"code", 0}, {"errorMsg", ""}, {"url", ""}, {"userId", uid}}.dump());
    // The cookie is the only place the ticket appears; the body has the uid alone. With the cookie
    // omitted the login still reports code 0.
    if (!omitCookie) reply.headers.push_back({"Set-Cookie", ticketCookie(ticket)});
    // Called with the mutex held, so the observer must not call the service's locking methods.
    if (passportObserver) passportObserver(++passportLogins);
    return reply;
}

// Puts the handlers on the given hosts. They may be called after the service is destroyed, since
// each one first tries to get the state back from its weak pointer.
void AccountService::install(const HostPeers& hosts) {
    std::weak_ptr<State> weak = state_;
    // Wraps a handler body so that it runs with the state alive and the mutex held throughout.
    // Bodies therefore use State's own members; a handler that calls out to code with locks of its
    // own, or does slow work, is registered without this wrapper.
    auto route = [weak](std::function<HttpReply(State&, const HttpExchange&)> body) {
        return [weak, body](const HttpExchange& request) {
            auto state = weak.lock();
            if (!state) return HttpReply::json("{}", 503);
            std::lock_guard lock(state->mutex);
            return body(*state, request);
        };
    };

    // Passport login: exactly the nine fields, a known source, a right check code, and a
    // password that deciphers. The deciphering and the password's digest run without the lock,
    // so a login waits for no other.
    hosts.onHandler("passport", "POST", "/pso/domclientunionlogin", [weak](const HttpExchange& request) {
        auto state = weak.lock();
        return state ? state->passportLogin(request) : HttpReply::json("{}", 503);
    });

    // Membership information of the ticket's user.
    hosts.onHandler("web_api", "GET", "/doduzor/forwarding/getuserinfo2", [weak](const HttpExchange& request) {
        auto state = weak.lock();
        if (!state) return HttpReply::json("{}", 503);
        std::string result;
        std::function<std::string(uint64_t, const std::string&)> follows;
        const auto uid = request.ticketUser();
        {
            std::lock_guard lock(state->mutex);
            State& s = *state;
            auto query = request.queryPairs();
            if (valueOf(query, "platformType") != "ios" || valueOf(query, "dpi") != "326" ||
                valueOf(query, "source") != "14" || valueOf(query, "cv") != "1.0")
                return s.refuse("membership: query", webReply(1, "bad request"));
            if (!uid) return s.refuse("membership: no ticket", webReply(1, "no ticket"));
            // A user with no stored membership still gets a valid one, the default text.
            auto it = s.membership.find(*uid);
            result = it == s.membership.end() ? R"({"isvip":1})" : it->second;
            follows = s.membershipFollows;
        }
        // What follows the membership (the company, the vacancies) answers with its own locks.
        if (follows) result = follows(*uid, result);
        // Joined as text, so `result` must be valid JSON by itself. It is passed on as a string,
        // so respData holds escaped JSON text that the client parses a second time.
        std::string data = R"({"resultcode":0,"result":)" + result + "}";
        return HttpReply::json(webReply(0, data));
    });

    // My information of the ticket's user.
    hosts.onHandler("web_api", "GET", "/comm/userinfo", route([](State& s, const HttpExchange& request) {
        if (valueOf(request.queryPairs(), "faceneed") != "1") return s.refuse("userinfo: faceneed", webReply(1, "bad request"));
        auto uid = request.ticketUser();
        if (!uid) return s.refuse("userinfo: no ticket", webReply(1, "no ticket"));
        // Stored information replaces the whole answer; the account and membership below are not
        // mixed into it.
        if (auto it = s.mineInfo.find(*uid); it != s.mineInfo.end())
            return HttpReply::json(webReply(0, Json::parse(it->second, nullptr, false)));
        const Account* account = s.accountByUid(*uid);
        Json info{{"realname", ""}, {"mobile", ""}, {"email", ""}, {"name", account ? account->account : ""},
                  {"company", ""}, {"nickname", account ? account->name : ""}, {"head", ""}};
        // The company is read from the membership text, so a name given to setCompanyName shows up
        // here too.
        if (auto it = s.membership.find(*uid); it != s.membership.end()) {
            Json membership = Json::parse(it->second, nullptr, false);
            if (membership.is_object() && membership.contains("companyname") && membership["companyname"].is_string())
                info["company"] = membership["companyname"];
        }
        return HttpReply::json(webReply(0, info));
    }));

    hosts.onHandler("web_api", "GET", "/misc/tools/version", route([](State& s, const HttpExchange& request) {
        if (valueOf(request.queryPairs(), "t") != "zp") return s.refuse("version: t", webReply(1, ""));
        // Sent as a string holding JSON text, whereas the login switch below is parsed first and
        // goes out as a nested object.
        return HttpReply::json(webReply(0, s.versionData));
    }));
    hosts.onHandler("web_api", "GET", "/misc/tools/login", route([](State& s, const HttpExchange& request) {
        if (valueOf(request.queryPairs(), "t") != "zp") return s.refuse("login switch: t", webReply(1, ""));
        return HttpReply::json(webReply(0, Json::parse(s.loginData, nullptr, false)));
    }));

    // Social platforms.
    hosts.onHandler("web_api", "GET", "/comm/thirdlogin/checkbind", route([](State& s, const HttpExchange& request) {
        auto query = request.queryPairs();
        // Text that is not a number reads as 0. The bind and getppu routes read the type the same
        // way, so the three agree on the key.
        int type = std::atoi(valueOf(query, "type").c_str());
        auto it = s.bindings.find({type, valueOf(query, "id")});
        // An empty object with respCode 0 means not bound; the client tells the cases apart by the
        // username.
        if (it == s.bindings.end()) return HttpReply::json(webReply(0, Json::object()));
        const Account* account = s.accountByUid(it->second);
        return HttpReply::json(webReply(0, Json{{"username", account ? account->account : ""}}));
    }));
    hosts.onHandler("web_api", "POST", "/comm/thirdlogin/register", route([](State& s, const HttpExchange& request) {
        auto form = request.formPairs();
        if (valueOf(form, "openid").empty() || valueOf(form, "accesstoken").empty() ||
            valueOf(form, "openid").size() > kLongestOpenId || valueOf(form, "accesstoken").size() > kLongestAccessToken)
            return s.refuse("register: fields", webReply(1, "bad request"));
        const std::string nickname = valueOf(form, "nickname");
        if (nickname.size() > kLongestNickname) return s.refuse("register: nickname", webReply(1, "bad request"));
        // The first account of a run is "qv_900000". Its password is empty, which matches nothing,
        // so it can be reached only through a binding until a password is set.
        Account account{"qv_" + std::to_string(s.nextUid), "", s.nextUid, nickname};
        ++s.nextUid;
        s.accounts.push_back(account);
        // The open id is not recorded by this route. The account waits here for the bind request
        // that names its uid.
        s.bindable.insert(account.uid);
        s.socialRegistered.push_back(account.uid);
        // Runs after the new uid went to the back, so trimming from the front cannot drop the
        // account being answered.
        s.dropOldestSocialRegistrations();
        return HttpReply::json(webReply(0, Json{{"username", account.account}, {"uid", account.uid}}));
    }));
    hosts.onHandler("web_api", "POST", "/comm/thirdlogin/bind", route([](State& s, const HttpExchange& request) {
        auto form = request.formPairs();
        int type = std::atoi(valueOf(form, "type").c_str());
        uint64_t uid = std::strtoull(valueOf(form, "uid").c_str(), nullptr, 10);
        std::string openId = valueOf(form, "openid");
        // What the route keeps is bounded: an open id of what one holds, and so many bindings.
        if (openId.size() > kLongestOpenId || valueOf(form, "accesstoken").size() > kLongestAccessToken)
            return s.refuse("bind: fields", webReply(3, Json::object()));
        // The order of the checks decides the code: 2 when this social identity is bound already,
        // 1 when the account has another identity of the same type, 3 when the bind cannot be made
        // at all.
        if (s.bindings.count({type, openId})) return HttpReply::json(webReply(2, Json::object()));
        if (s.bindings.size() >= kMostSocialBindings) return s.refuse("bind: too many", webReply(3, Json::object()));
        for (const auto& [key, bound] : s.bindings)
            if (key.first == type && bound == uid) return HttpReply::json(webReply(1, Json::object()));
        if (!s.accountByUid(uid)) return HttpReply::json(webReply(3, Json::object()));
        // Naming an account proves nothing: a bind would let the social ticket below be issued for it.
        if (!s.bindable.erase(uid)) return s.refuse("bind: account not proven", webReply(3, Json::object()));
        s.bindings[{type, openId}] = uid;
        return HttpReply::json(webReply(0, Json::object()));
    }));
    hosts.onHandler("web_api", "GET", "/comm/thirdlogin/getppu", route([](State& s, const HttpExchange& request) {
        auto query = request.queryPairs();
        std::string openId = valueOf(query, "openid");
        // The digest covers the open id and a shared word, and is compared in the upper case that
        // md5Upper gives.
        if (valueOf(query, "md5") != md5Upper(openId + s.secrets.ticketWord))
            return s.refuse("getppu: md5", webReply(1, Json::object()));
        auto it = s.bindings.find({std::atoi(valueOf(query, "type").c_str()), openId});
        if (it == s.bindings.end()) return HttpReply::json(webReply(1, Json::object()));
        // No password is asked for here; the binding itself is the proof, made when the bind route
        // took the account out of `bindable`.
        std::string ticket = s.issueTicket(it->second);
        if (ticket.empty()) return HttpReply::json(webReply(1, Json::object()), 503);
        // The ticket comes as the reply's cookie too, which the app's client takes up.
        HttpReply reply = HttpReply::json(webReply(0, Json{{"ppu", ticketCookie(ticket)}, {"uid", std::to_string(it->second)}}));
        reply.headers.push_back({"Set-Cookie", ticketCookie(ticket)});
        return reply;
    }));

    // Security-token app.
    hosts.onHandler("passport", "POST", "/app/vrnlogin_userlist", route([](State& s, const HttpExchange& request) {
        auto form = request.formPairs();
        const std::string refused = Json{{"code", 1}, {"msg", "动态密码错误"}}.dump();
        if (valueOf(form, "source") != "kestrow-ios") return s.refuse("vrn list: source", refused);
        const std::string cipher = valueOf(form, "info");
        // Turned down by length before deciphering, which in this route runs with the lock held.
        if (cipher.size() > kLongestEncipheredPassword) return s.refuse("vrn list: info longer than the key holds", refused);
        auto info = decipherHex(cipher);
        if (!info) return s.refuse("vrn list: info", refused);
        // Recorded before the text is split, so what fails the checks below can still be looked
        // at.
        keepNewest(s.tokenInfo, *info);
        const std::string sign = "\xEF\xBC\x83";
        // The text is the phone, this three-byte sign, then the dynamic password. With an 11 digit
        // phone `at` is 11 and the password starts at 14.
        size_t at = info->find(sign);
        if (at == std::string::npos) return s.refuse("vrn list: sign", refused);
        auto phone = s.phones.find(info->substr(0, at));
        if (phone == s.phones.end() || phone->second.dynamicPassword != info->substr(at + sign.size()))
            return HttpReply::json(refused);
        std::string token = "vrn-" + std::to_string(s.vrnTokens.size() + 1);
        s.vrnTokens[token] = phone->first;
        Json users = Json::array();
        for (uint64_t uid : phone->second.uids) {
            // A uid listed for the phone without an account is still offered, with an empty name.
            const Account* account = s.accountByUid(uid);
            users.push_back(Json{{"userid", uid}, {"name", account ? account->account : ""}});
        }
        return HttpReply::json(Json{{"code", 0}, {"msg", ""}, {"data", Json{{"token", token}, {"users", users}}}}.dump());
    }));
    hosts.onHandler("passport", "POST", "/app/vrnlogin", route([](State& s, const HttpExchange& request) {
        auto form = request.formPairs();
        const std::string refused = Json{{"code", 1}, {"msg", "登录凭证无效"}}.dump();
        if (valueOf(form, "source") != "kestrow-ios") return s.refuse("vrn ticket: source", refused);
        auto token = s.vrnTokens.find(valueOf(form, "token"));
        if (token == s.vrnTokens.end()) return HttpReply::json(refused);
        uint64_t uid = std::strtoull(valueOf(form, "userid").c_str(), nullptr, 10);
        // The token was stored with a phone found in this map and entries are not removed, so the
        // lookup finds one and adds nothing.
        const auto& uids = s.phones[token->second].uids;
        // The userid comes from the client, so it counts only if the proven phone lists it;
        // otherwise a token for one phone would fetch tickets for other accounts.
        if (std::find(uids.begin(), uids.end(), uid) == uids.end()) return HttpReply::json(refused);
        const std::string ticket = s.issueTicket(uid);
        if (ticket.empty()) return HttpReply::json(refused, 503);
        return HttpReply::json(Json{{"code", 0}, {"msg", ""}, {"data", Json{{"ppu", ticket}}}}.dump());
    }));
}

// Kept apart from install because this peer plays a foreign host. It shares the same state, so its
// refusals land in the same list as the others.
void AccountService::installWeChat(HttpPeer& weChatPeer) {
    std::weak_ptr<State> weak = state_;
    weChatPeer.onHandler("GET", "/sns/userinfo", [weak](const HttpExchange& request) {
        auto state = weak.lock();
        if (!state) return HttpReply::json("{}", 503);
        std::lock_guard lock(state->mutex);
        auto query = request.queryPairs();
        // Nothing of the service's own may reach a foreign host.
        if (request.hasHeader("Cookie") || query.size() != 2)
            return state->refuse("wechat: foreign request carries our data", R"({"errcode":40003})");
        // Both values must belong together: a right open id with another token is answered like an
        // unknown one.
        auto it = state->unionIds.find({valueOf(query, "openid"), valueOf(query, "access_token")});
        if (it == state->unionIds.end()) return HttpReply::json(R"({"errcode":40001,"errmsg":"invalid token"})", 400);
        return HttpReply::json(Json{{"openid", it->first.first}, {"unionid", it->second}}.dump());
    });
}

}  // namespace peer
