/*
 * Answers a payment client over HTTP: it issues order payments and recharges, keeps a balance per
 * account, and settles payments once money is said to have come in. POST routes registered in
 * `install` share one wrapper that locks, records the request, lets a scripted reply go first and
 * otherwise runs the route's handler. Handlers check the ticket, then create payments through
 * `State::issue`; `State::markPaid` settles them, at once when the balance covers the order, else
 * from the web payment page or a channel's notice. Balances and payments live in maps under one
 * mutex, filled lazily from an optional store and written back as they change.
 */
#include "peers/http/payment/PayCentreService.h"

#include "peers/common/MarkupEscape.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace peer {

namespace {

// Record kinds in the store: balances are keyed by account number, payments by pay id. Rows
// already kept are found by these exact texts, so changing one leaves the old rows unread.
constexpr const char* kPayBalancesKind = "pay centre balance";
constexpr const char* kPaymentsKind = "pay centre payments";

using Json = nlohmann::ordered_json;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Tells a field that was sent empty from one that was not sent. The create routes need this: an
// order may carry a blank `channelId` when the balance covers it, but the field has to be there.
bool has(const Pairs& pairs, const std::string& key) {
    for (const auto& entry : pairs)
        if (entry.first == key) return true;
    return false;
}

// Yuan as whole cents: digits, optionally "." and at most two more digits; below 10^13.
std::optional<int64_t> centsOf(const std::string& text) {
    // When there is no dot, `find` gives npos, so `whole` takes the entire text and `fraction`
    // stays empty.
    const size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    // The eleven-digit limit keeps `stoll` and the multiplication well inside int64_t: the largest
    // value taken is 99999999999.99, or 9999999999999 cents. ".5" fails for its empty whole part
    // and "12." for a dot with nothing after it; signs, spaces and a second dot fail the digit
    // checks.
    if (whole.empty() || whole.size() > 11 || fraction.size() > 2 ||
        (dot != std::string::npos && fraction.empty()) ||
        whole.find_first_not_of("0123456789") != std::string::npos ||
        fraction.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    int64_t cents = std::stoll(whole) * 100;
    // A single fraction digit means tenths of a yuan: "12.5" gives 1200 + 5 * 10 = 1250, while
    // "12.05" gives 1200 + 5 = 1205.
    if (!fraction.empty()) cents += std::stoll(fraction) * (fraction.size() == 1 ? 10 : 1);
    return cents;
}

// Turns cents back into the text `centsOf` reads, with two fraction digits: 1205 becomes "12.05"
// and 7 becomes "0.07". It expects an amount of zero or more.
std::string yuanOf(int64_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return text;
}

// Nineteen digits at most, so `stoull` cannot overflow: 9999999999999999999 still fits 64 bits.
// Zero is refused as no account. Leading zeros pass ("007" gives 7), which is why `readPayment`,
// which also uses this for id numbers, compares the number's text with the id again.
std::optional<uint64_t> uidOf(const std::string& text) {
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const uint64_t uid = std::stoull(text);
    if (uid == 0) return std::nullopt;
    return uid;
}

// 3DES-EDE3-CBC with PKCS#7 padding; nothing when the key or vector is short or OpenSSL fails.
std::optional<std::string> des3(const std::string& keyText, const std::string& iv, const std::string& input,
                                bool encrypt) {
    // The cipher reads exactly 24 key bytes and 8 vector bytes through raw pointers, so shorter
    // texts would be read past their end. Longer ones are accepted and their tail is ignored.
    if (keyText.size() < 24 || iv.size() < 8) return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return std::nullopt;
    // Padding makes enciphered output up to one 8-byte block longer than the input: 5 bytes become
    // 8, and 8 become 16. The 16 spare bytes cover that.
    std::string out(input.size() + 16, '\0');
    int written = 0, last = 0;
    // The chain stops at the first step that fails. When deciphering, the final step also checks
    // the padding, so input of a wrong length, or most input made with another key, ends here as a
    // failure.
    const bool ok =
        EVP_CipherInit_ex(ctx, EVP_des_ede3_cbc(), nullptr, reinterpret_cast<const unsigned char*>(keyText.data()),
                          reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0) == 1 &&
        EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + written, &last) == 1;
    // Freed before the result is looked at, so the context is released on success and on failure
    // alike.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    // `written` counts the bytes from the update and `last` those of the final block; together
    // they are the real length, and the rest of the buffer is dropped.
    out.resize(static_cast<size_t>(written + last));
    return out;
}

// The extra byte is for the terminating NUL that EVP_EncodeBlock writes after the text. Its return
// value leaves the NUL out, so the resize cuts it off: 4 bytes in give a 9-byte buffer and an
// 8-character result.
std::string base64Of(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Strict standard Base64 with "=" padding; nothing for anything else.
std::optional<std::string> bytesOfBase64(const std::string& text) {
    // EVP_DecodeBlock itself tolerates white space around the text, so the alphabet and the
    // multiple of four are checked here first. Empty text is refused too.
    if (text.empty() || text.size() % 4 != 0 ||
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") != std::string::npos)
        return std::nullopt;
    const size_t pad = text.find('=');
    // "=" may stand only in the last two places with nothing but "=" after it, so "TQ==" and
    // "TWE=" pass while "T===" and "TQ=E" do not.
    if (pad != std::string::npos && (pad < text.size() - 2 || text.find_first_not_of('=', pad) != std::string::npos))
        return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes, three per group of four characters. For "TWE="
    // it returns 3, and taking off the one "=" leaves the 2 real bytes.
    out.resize(static_cast<size_t>(n) - (pad == std::string::npos ? 0 : text.size() - pad));
    return out;
}

}  // namespace

// All that the handlers and callbacks share. Its methods take no lock themselves: the caller holds
// `mutex`, except for `encipher`, which reads just the key and vector.
struct PayCentreService::State {
    explicit State(Options o) : options(std::move(o)) {}

    // One order payment or recharge. A create route fills in what was asked for, `issue` adds the
    // account, kind and reference, `markPaid` settles it and `deliver` notes that the seller was
    // told.
    struct Payment {
        uint64_t uid = 0;
        bool paid = false;
        bool recharge = false;
        // What the channel has to collect, as yuan text: the order's amount less `fromBalance`, or
        // "0.00" when the balance paid alone. It stays empty for a recharge, where `channelOrders`
        // uses `cents` instead.
        std::string cashMoney;
        std::string orderId;      // the seller's order, for an order payment
        int64_t cents = 0;        // the order's or the recharge's amount
        bool delivered = false;
        std::string channel;      // "117", "119", "101"; empty when the balance paid alone
        std::string reference;    // what the channel names it by: WeChat's prepay id, else the pay id
        int64_t fromBalance = 0;  // the balance's part, taken as the channel pays the rest
        std::string product;      // what is bought, as the app named it (not kept across starts)
    };

    // Held for the whole of a request, including the calls to `options.ticketOf` and
    // `options.onPaid`. It is not recursive, so those callbacks must not call a method of this
    // service that locks it.
    mutable std::mutex mutex;
    Options options;
    std::vector<Record> records;
    std::vector<std::string> refusals;
    // Replies queued by route path and taken from the front; the wrapper in `install` uses them
    // up.
    std::map<std::string, std::deque<Script>> scripts;
    // The payments this run issued or read, by id; the others stay in the store until asked for.
    std::map<std::string, Payment> payments;
    // Ids made in this run, in order of issue. Payments read back from the store are not added.
    std::vector<std::string> issued;
    std::map<uint64_t, int64_t> balances;  // cents, once an account's balance has changed this run or was read
    // Null until `keepIn` supplies one; without it, balances and payments live in memory alone.
    std::shared_ptr<PeerStore> store;

    // A payment by its id, read from the store the first time it is asked for; null when none
    // (or none of the right shape) was issued.
    Payment* paymentOf(const std::string& payId) {
        // Pointers returned from here stay valid while other payments are added, because std::map
        // does not move its nodes. `markPaid` and the web payment page rely on this when they hold
        // one across further calls.
        auto it = payments.find(payId);
        if (it == payments.end() && store && !payId.empty())
            if (const auto text = store->read(kPaymentsKind, payId)) {
                // `readPayment` drops a row of the wrong shape without a word, so the map is
                // searched again rather than taking the read as a success. A failed lookup is not
                // remembered and goes to the store again next time.
                readPayment(payId, *text);
                it = payments.find(payId);
            }
        return it == payments.end() ? nullptr : &it->second;
    }
    std::string bidLimitData = "2";
    double giftMoney = 20;
    // Orders and recharges are numbered apart, so P1 and R1 can both exist. `readPayment` moves
    // these past the ids it reads, so that new payments do not overwrite kept ones.
    int nextPayment = 1;
    int nextRecharge = 1;

    void record(Record entry) {
        // Makes room by dropping the oldest record, so the list does not grow past `kMaxRecords`.
        if (records.size() >= kMaxRecords) records.erase(records.begin());
        records.push_back(std::move(entry));
    }

    // Gives Base64 of the enciphered text, or an empty string when `des3` yields nothing.
    std::string encipher(const std::string& text) const {
        auto bytes = des3(options.key, options.iv, text, true);
        return bytes ? base64Of(*bytes) : std::string();
    }

    // Sends the JSON enciphered, as plain text with HTTP 200. Refusals go this way as well, so a
    // client learns of one from `res_code` and not from the HTTP status.
    HttpReply reply(const Json& body) const {
        return HttpReply::text(encipher(body.dump()), "text/plain", 200);
    }

    HttpReply refuse(const std::string& path, const std::string& reason, const std::string& message = "请求参数错误") {
        // `reason` is for whoever inspects `refusals` or the records; the client sees only
        // `message`. The last record is this request's own, because the route wrapper records it
        // under the same lock before the handler runs.
        refusals.push_back(path + ": " + reason);
        if (!records.empty()) records.back().refusal = reason;
        return reply(Json{{"res_code", "1"}, {"res_msg", message}});
    }

    // Updates the map and the store together, so that a later start finds the amount this run
    // ended with.
    void setBalanceOf(uint64_t uid, int64_t cents) {
        balances[uid] = cents;
        if (store) store->write(kPayBalancesKind, std::to_string(uid), std::to_string(cents));
    }

    int64_t balanceOf(uint64_t uid) {
        // Looks in the map, then the store, then at the configured starting balance. The starting
        // balance is not put in the map, so an account whose balance has not changed follows a
        // later `setBalance`.
        auto it = balances.find(uid);
        if (it != balances.end()) return it->second;
        // A balance an earlier start changed, read when first asked for.
        if (const auto text = store ? store->read(kPayBalancesKind, std::to_string(uid)) : std::nullopt) {
            const Json cents = Json::parse(*text, nullptr, false);
            // A kept amount is a bare integer of cents such as 1250. Text that does not parse, or
            // a negative number, is passed over in favour of the starting balance.
            if (cents.is_number_integer() && cents.get<int64_t>() >= 0) return balances[uid] = cents.get<int64_t>();
        }
        return centsOf(options.balance).value_or(0);
    }

    // The account the request names under `userKey` holds the ticket its Cookie carries.
    std::optional<std::string> checkCommon(const HttpExchange& request, const Pairs& form, const std::string& userKey,
                                           uint64_t& uid) const {
        // Gives the reason for a refusal, or nothing when the request passes; `uid` is set only in
        // the latter case. Parameters after the media type are ignored:
        // "application/x-www-form-urlencoded ; charset=utf-8" is cut at the semicolon and loses
        // its trailing space before the comparison.
        std::string type = request.header("Content-Type");
        type = type.substr(0, type.find(';'));
        while (!type.empty() && type.back() == ' ') type.pop_back();
        if (strcasecmp(type.c_str(), "application/x-www-form-urlencoded") != 0) return "Content-Type " + type;
        if (valueOf(form, "platfrom") != "app") return "platfrom";
        auto named = uidOf(valueOf(form, userKey));
        if (!named) return userKey + " names no account";
        auto ppu = request.ticket();
        if (!ppu || ppu->empty()) return "no ticket";
        // With `ticketOf` set, the cookie must equal the ticket it gives for the named account,
        // and an empty answer refuses the request. Without it, the account is read out of the
        // ticket itself and must be the one the form names.
        if (options.ticketOf) {
            const std::string ticket = options.ticketOf(*named);
            if (ticket.empty() || *ppu != ticket) return "the ticket is not " + userKey + "'s";
        } else {
            // A bare exchange carrying nothing but this ticket, which lets `ticketUser` work out
            // the account.
            HttpExchange probe;
            probe.headers = {{"Cookie", "PPU=\"" + *ppu + "\""}};
            if (probe.ticketUser() != named) return "the ticket is not " + userKey + "'s";
        }
        uid = *named;
        return std::nullopt;
    }

    // The account whose ticket a page's Cookie carries.
    std::optional<uint64_t> pageUser(const HttpExchange& request) const {
        // A page names no account in a form, so here the account comes from the ticket. When
        // `ticketOf` is set, the ticket must also match the one it gives for that account.
        const auto ppu = request.ticket();
        HttpExchange probe;
        if (ppu) probe.headers = {{"Cookie", "PPU=\"" + *ppu + "\""}};
        const auto uid = probe.ticketUser();
        if (!uid || (options.ticketOf && options.ticketOf(*uid) != *ppu)) return std::nullopt;
        return uid;
    }

    // Undoes `encipher`: Base64 first, then 3DES with the same key and vector. Text that fails
    // either step comes back empty, and the callers simply compare the result with
    // `options.weChatAppId`.
    std::string weChatAppIdOf(const std::string& enciphered) const {
        auto bytes = bytesOfBase64(enciphered);
        if (!bytes) return "";
        auto plain = des3(options.key, options.iv, *bytes, false);
        return plain.value_or("");
    }

    // A payment made unpaid, or paid at once when the balance pays it alone.
    std::string issue(uint64_t uid, bool recharge, Payment payment) {
        const std::string id = recharge ? "R" + std::to_string(nextRecharge++) : "P" + std::to_string(nextPayment++);
        payment.uid = uid;
        payment.recharge = recharge;
        // The name a channel's notice will use, which `payIdOf` turns back into the pay id: a
        // made-up prepay id for "117", the pay id itself otherwise.
        payment.reference = payment.channel == "117" ? prepayIdOf(id) : id;
        // Read before the move on the next line, which leaves `payment.channel` unspecified.
        const bool balanceAlone = payment.channel.empty();
        // Stored before `markPaid`, which finds the payment by its id.
        payments[id] = std::move(payment);
        issued.push_back(id);
        // The create route has already seen, under the same lock, that the balance covers the
        // amount, so the result is not looked at. The row is written afterwards, so it holds the
        // paid and delivered marks.
        if (balanceAlone) markPaid(id);
        keepPayment(id);
        return id;
    }

    // The channel's word that the payment was paid: once, the balance's part is taken (a part the
    // balance no longer covers leaves it unpaid), a recharge is added to the balance and an order's
    // seller is told.
    bool markPaid(const std::string& payId) {
        Payment* found = paymentOf(payId);
        // False covers both an unknown id and a payment already settled, so callers that must tell
        // them apart look at `paid` first. Settling once is what keeps a repeated notice from
        // moving the balance twice.
        if (!found || found->paid) return false;
        Payment& payment = *found;
        if (payment.recharge) {
            setBalanceOf(payment.uid, balanceOf(payment.uid) + payment.cents);
        } else if (payment.fromBalance > 0 || payment.channel.empty()) {
            // An empty channel means that the balance pays the whole order; otherwise it pays the
            // share set aside at creation. An order paid wholly by its channel skips this branch
            // and leaves the balance alone.
            const int64_t part = payment.channel.empty() ? payment.cents : payment.fromBalance;
            const int64_t balance = balanceOf(payment.uid);
            // The share was not reserved at creation, so other payments may have used it up: with
            // a share of 1000 cents and 500 left, nothing is changed and the payment stays unpaid.
            // A later notice can try again.
            if (balance < part) return false;
            setBalanceOf(payment.uid, balance - part);
        }
        // Set before `deliver`, which ignores unpaid payments. Callers then write the row with
        // `keepPayment`; this method does not.
        payment.paid = true;
        deliver(payId);
        return true;
    }

    std::optional<std::string> payIdOf(const std::string& reference) {
        if (reference.empty()) return std::nullopt;
        // Only "117" and "119" are settled by notice; a "101" payment is settled on the web
        // payment page. Whichever path finds the id, its payment is in `payments` on return, which
        // `channelOrders` depends on.
        for (const auto& [id, payment] : payments)
            if (payment.reference == reference && (payment.channel == "117" || payment.channel == "119")) return id;
        // One an earlier start issued: Alipay's is named by its id; WeChat's is looked for among
        // the kept payments by what it is named.
        if (Payment* kept = paymentOf(reference))
            return kept->reference == reference && (kept->channel == "117" || kept->channel == "119")
                       ? std::optional<std::string>(reference)
                       : std::nullopt;
        if (!store) return std::nullopt;
        // `json_valid` comes first because `json_extract` raises an error on malformed JSON, and
        // one bad row would otherwise spoil the whole search.
        const auto rows = store->query("SELECT key FROM records WHERE kind = ? AND json_valid(value) AND "
                                       "json_extract(value, '$.reference') = ? LIMIT 1",
                                       {std::string(kPaymentsKind), reference});
        if (rows.empty()) return std::nullopt;
        const std::string id = textIn(rows.front()[0]);
        // Loads the row through the full shape check, then compares reference and channel again,
        // as the query looked at the reference alone.
        const Payment* kept = paymentOf(id);
        if (!kept || kept->reference != reference || (kept->channel != "117" && kept->channel != "119")) return std::nullopt;
        return id;
    }

    // Written after the seller is told: a seller told twice delivers once, while a payment kept as
    // told before its seller heard would never be delivered.
    void keepPayment(const std::string& payId) const {
        auto it = payments.find(payId);
        if (!store || it == payments.end()) return;
        const Payment& p = it->second;
        // Replaces the whole row. A field added here needs its counterpart in `readPayment`,
        // including what to assume for rows that were written without it.
        store->write(kPaymentsKind, payId,
                     Json{{"uid", p.uid}, {"paid", p.paid}, {"recharge", p.recharge}, {"cashMoney", p.cashMoney},
                          {"orderId", p.orderId}, {"cents", p.cents}, {"delivered", p.delivered},
                          {"channel", p.channel}, {"reference", p.reference}, {"fromBalance", p.fromBalance}}
                         .dump());
    }

    void readPayment(const std::string& payId, const std::string& text) {
        // Parses without exceptions: bad text gives a discarded value, which the `is_object` test
        // below turns away.
        const Json kept = Json::parse(text, nullptr, false);
        // "P" or "R" and the number it was issued with.
        const bool recharge = !payId.empty() && payId[0] == 'R';
        const auto number = uidOf(payId.empty() ? "" : payId.substr(1));
        // An id must be exactly its letter and number: "P007" reads as 7, whose text "P7" differs,
        // so it is refused. The limit of 1000000000 lets the number and its successor fit an int.
        // `is_object` has to come before the `value` calls, which throw on other types.
        if (!number || *number > 1000000000 || (payId[0] != 'P' && !recharge) ||
            payId.substr(0, 1) + std::to_string(*number) != payId ||
            !kept.is_object() || !kept.value("uid", Json()).is_number_unsigned() || kept["uid"].get<uint64_t>() == 0 ||
            !kept.value("paid", Json()).is_boolean() || kept.value("recharge", Json()) != recharge ||
            !kept.value("cashMoney", Json()).is_string() || !kept.value("orderId", Json()).is_string() ||
            !kept.value("cents", Json()).is_number_integer() || !kept.value("delivered", Json()).is_boolean())
            return;
        Payment payment;
        payment.uid = kept["uid"].get<uint64_t>();
        payment.paid = kept["paid"].get<bool>();
        payment.recharge = recharge;
        payment.cashMoney = kept["cashMoney"].get<std::string>();
        payment.orderId = kept["orderId"].get<std::string>();
        payment.cents = kept["cents"].get<int64_t>();
        payment.delivered = kept["delivered"].get<bool>();
        // Those kept before payments waited for their channel were all paid when made.
        const Json channel = kept.value("channel", Json()), reference = kept.value("reference", Json()),
                   fromBalance = kept.value("fromBalance", Json());
        // These three fields may be missing from a kept row, so each has a fallback: channel
        // "119", the pay id as reference, and no share from the balance.
        payment.channel = channel.is_string() ? channel.get<std::string>() : "119";
        payment.reference = reference.is_string() ? reference.get<std::string>() : payId;
        payment.fromBalance = fromBalance.is_number_integer() ? fromBalance.get<int64_t>() : 0;
        payments[payId] = std::move(payment);
        int& next = recharge ? nextRecharge : nextPayment;
        // Only ever raised: after reading P41 the next order payment is at least P42, and reading
        // P3 later changes nothing.
        next = std::max(next, static_cast<int>(*number) + 1);
    }

    // A paid order payment tells the seller, once.
    void deliver(const std::string& payId) {
        Payment* found = paymentOf(payId);
        if (!found) return;
        Payment& payment = *found;
        // Recharges and payments without an order have no seller to tell, and `delivered` stops a
        // second call.
        if (!payment.paid || payment.recharge || payment.delivered || payment.orderId.empty()) return;
        // Set before the callback and whether or not one is installed. The seller is told the
        // order's full amount, not just the part the channel collected.
        payment.delivered = true;
        if (options.onPaid) options.onPaid(payment.uid, payment.orderId, payment.cents);
    }

    // WeChat's prepay id of a payment: what WeChat's word names it by.
    static std::string prepayIdOf(const std::string& payId) {
        const std::string stamp = std::to_string(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
        // The letters "wx" and 24 hex digits, 26 characters in all. The time in nanoseconds goes
        // into the digest, so an id cannot be worked out again from the pay id and has to be kept
        // in `reference`.
        return "wx" + md5Hex(payId + stamp).substr(0, 24);
    }

    Json weChatInfo(const std::string& prepayId) const {
        const std::string stamp = std::to_string(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
        // The order of these fields matters: `signing` is built by walking them as listed, so
        // moving one changes the sign. The values must all be strings, because `get<std::string>`
        // throws on anything else.
        Json info{{"appid", options.weChatAppId},
                  {"partnerid", "1900000109"},
                  {"prepayid", prepayId},
                  {"noncestr", md5Hex(prepayId)},
                  {"timestamp", stamp},
                  {"package", "Sign=WXPay"}};
        std::string signing;
        for (const auto& [key, value] : info.items()) signing += key + "=" + value.get<std::string>() + "&";
        // Added after the loop, so the sign does not cover itself.
        info["sign"] = md5Hex(signing + "key=tessel-local-merchant", true);
        return info;
    }

    Json alipayInfo(const std::string& payId, const std::string& subject, const std::string& body,
                    const std::string& amount) const {
        // `out_trade_no` carries the pay id, which is also the payment's reference, so a notice
        // quoting it leads `payIdOf` straight to the payment. As in `weChatInfo`, the order of the
        // fields decides the signed text.
        Json info{{"_input_charset", "utf-8"},
                  {"app_id", "2015052600090779"},
                  {"appenv", "system=linux^version=1.0"},
                  {"body", body},
                  {"it_b_pay", "30m"},
                  {"notify_url", options.pagesBase + "/payservice/alipaynotify"},
                  {"out_trade_no", payId},
                  {"partner", "2088101568358171"},
                  {"payment_type", "1"},
                  {"seller_id", "pay@tessel.example"},
                  {"service", "mobile.securitypay.pay"},
                  {"show_url", options.pagesBase + "/"},
                  {"subject", subject},
                  {"total_fee", amount}};
        std::string signing;
        // Builds key="value" pairs joined by "&" with none at the end. `sign` and `sign_type` are
        // added later and so stay outside the signed text.
        for (const auto& [key, value] : info.items())
            signing += (signing.empty() ? "" : "&") + key + "=\"" + value.get<std::string>() + "\"";
        info["sign"] = base64Of(md5Hex(signing + "tessel-local-merchant"));
        info["sign_type"] = "RSA";
        return info;
    }

    // A page whose form sends `pay_id` and `kind` to the web payment page. That page reads only
    // `pay_id` and takes the kind from the payment itself. The inserted amount, address and id are
    // escaped for HTML.
    std::string wapForm(const std::string& payId, bool recharge, const std::string& amount) const {
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>支付宝网页支付</title></head><body>"
               "<p>应付金额：" +
               htmlEscaped(amount) + " 元</p><form name=\"payform\" method=\"get\" action=\"" +
               htmlEscaped(options.pagesBase + kWapPay) + "\"><input type=\"hidden\" name=\"pay_id\" value=\"" +
               htmlEscaped(payId) + "\"/><input type=\"hidden\" name=\"kind\" value=\"" +
               (recharge ? "recharge" : "pay") + "\"/><input type=\"submit\" value=\"确认支付\"/></form></body></html>";
    }
};

// The state is shared because the handlers given to a peer hold it too and may outlive this
// object.
PayCentreService::PayCentreService(Options options) : state_(std::make_shared<State>(std::move(options))) {}
PayCentreService::~PayCentreService() = default;

void PayCentreService::install(HttpPeer& securePeer) {
    using Handler = std::function<HttpReply(State&, const HttpExchange&, const Pairs&)>;
    auto s = state_;
    // Each request is recorded, then scripted replies go before the service's own.
    auto route = [&securePeer, s](const char* path, Handler handler) {
        // A copy owned by the handler, which uses the name long after `route` has returned.
        const std::string name = path;
        securePeer.onHandler("POST", path, [s, name, handler](const HttpExchange& request) {
            std::lock_guard lock(s->mutex);
            const Pairs form = request.formPairs();
            s->record({request.method, request.path, request.headers, request.body, form, ""});
            std::optional<Script> script;
            auto it = s->scripts.find(name);
            if (it != s->scripts.end() && !it->second.empty()) {
                // Copied before the count goes down, since `pop_front` destroys the queued one.
                script = it->second.front();
                // `times` counts the replies left: 2 becomes 1 and stays, 1 becomes 0 and is
                // removed. A script queued with zero or less stays at the front until
                // `clearScripts`.
                if (script->times > 0 && --it->second.front().times == 0) it->second.pop_front();
            }
            HttpReply reply;
            // A status other than 200 or a plain body is sent as it stands, unenciphered. A result
            // code or proxy info is sent in the usual enciphered form. In both cases the handler
            // does not run, so no payment is issued; a script with neither only delays the
            // service's own reply.
            if (script && (script->status != 200 || script->plainBody)) {
                reply = HttpReply::text(script->plainBody.value_or(""), "text/plain", script->status);
            } else if (script && (script->resCode || !script->proxyInfoJson.empty())) {
                Json body{{"res_code", script->resCode.value_or("2")}, {"res_msg", script->resMsg}};
                if (!script->proxyInfoJson.empty()) {
                    Json proxy = Json::parse(script->proxyInfoJson, nullptr, false);
                    // Text that is not JSON is sent as a JSON string, which lets a script try a
                    // malformed `proxyinfo` on the client.
                    body["proxyinfo"] = proxy.is_discarded() ? Json(script->proxyInfoJson) : proxy;
                }
                reply = s->reply(body);
            } else {
                reply = handler(*s, request, form);
            }
            // The delay is only noted on the reply; nothing waits here with the mutex held.
            if (script) reply.delaySeconds = script->delaySeconds;
            return reply;
        });
    };

    route(kGetInfo, [](State& s, const HttpExchange& request, const Pairs& form) {
        uint64_t uid = 0;
        if (auto why = s.checkCommon(request, form, "userid", uid)) return s.refuse(kGetInfo, *why);
        return s.reply(Json{{"res_code", "0"},
                            {"res_msg", ""},
                            {"accountinfo", {{"money", yuanOf(s.balanceOf(uid))}, {"account_name", s.options.accountName}}},
                            {"info", {{"mer_name", s.options.merchantName}}}});
    });

    route(kCreatePay, [](State& s, const HttpExchange& request, const Pairs& form) {
        uint64_t uid = 0;
        if (auto why = s.checkCommon(request, form, "buyAccountId", uid)) return s.refuse(kCreatePay, *why);
        // Only presence is checked here, so a field may be empty. The refusal names the first
        // missing one in this order.
        for (const char* key : {"channelId", "accountpay", "starttime", "endtime", "merId", "sign", "orderId",
                                "orderMoney", "validPayTime", "productName", "productDesc", "notifyUrl", "appid",
                                "extensionInfo", "payfrom"})
            if (!has(form, key)) return s.refuse(kCreatePay, std::string("no ") + key);
        const std::string channel = valueOf(form, "channelId");
        const std::string accountPay = valueOf(form, "accountpay");
        const auto amount = centsOf(valueOf(form, "orderMoney"));
        if (!amount || *amount <= 0) return s.refuse(kCreatePay, "orderMoney", "订单金额错误");
        if (accountPay != "1" && accountPay != "2") return s.refuse(kCreatePay, "accountpay");
        // An empty channel passes for now, because the balance may cover the order; it is refused
        // further down when it does not.
        if (channel != "" && channel != "117" && channel != "119" && channel != "101")
            return s.refuse(kCreatePay, "channelId", "不支持的支付方式");
        // The lock is held until the reply is built, so this amount is still right when `issue`
        // takes from the balance.
        const int64_t balance = s.balanceOf(uid);
        State::Payment payment;
        payment.orderId = valueOf(form, "orderId");
        payment.cents = *amount;
        payment.product = valueOf(form, "productName");
        // A covering balance pays alone and at once, whatever channel was chosen.
        if (accountPay == "1" && balance >= *amount) {
            payment.cashMoney = "0.00";
            // The channel is left unset, which tells `issue` to settle at once. With 50.00 in the
            // balance and an order of 30.00, the payment is paid on return and 20.00 remains.
            const std::string payId = s.issue(uid, false, std::move(payment));
            return s.reply(Json{{"res_code", "0"}, {"res_msg", ""}, {"orderinfo", {{"payid", payId}, {"cashmoney", "0.00"}}}});
        }
        if (channel.empty()) return s.refuse(kCreatePay, "no channel", "余额不足，请选择支付方式");
        if (channel == "117" && s.weChatAppIdOf(valueOf(form, "appid")) != s.options.weChatAppId)
            return s.refuse(kCreatePay, "appid", "微信应用标识错误");
        // The rest waits for the channel; the balance's part is taken when the channel pays.
        payment.fromBalance = accountPay == "1" ? balance : 0;
        // For an order of 30.00 with 12.50 in the balance, `fromBalance` is 1250 and the channel
        // is asked for 17.50. When `accountpay` is "2" the balance is left out and the channel is
        // asked for all of it.
        const std::string cash = yuanOf(*amount - payment.fromBalance);
        payment.cashMoney = cash;
        payment.channel = channel;
        const std::string payId = s.issue(uid, false, std::move(payment));
        // This channel gets the HTML form itself, neither enciphered nor wrapped in JSON.
        if (channel == "101") return HttpReply::text(s.wapForm(payId, false, cash), "text/html", 200);
        // The prepay id is made inside `issue` and the local payment has been moved from, so it is
        // read from the stored one.
        const Json info = channel == "117" ? s.weChatInfo(s.paymentOf(payId)->reference)
                                           : s.alipayInfo(payId, valueOf(form, "productName"),
                                                          valueOf(form, "productDesc"), cash);
        return s.reply(Json{{"res_code", "0"},
                            {"res_msg", ""},
                            {"orderinfo", {{"payid", payId}, {"cashmoney", cash}}},
                            {"appinfo", info}});
    });

    route(kGetOrder, [](State& s, const HttpExchange& request, const Pairs& form) {
        uint64_t uid = 0;
        if (auto why = s.checkCommon(request, form, "userid", uid)) return s.refuse(kGetOrder, *why);
        const auto* found = s.paymentOf(valueOf(form, "payid"));
        // Another user's payment gets the same answer as an unknown id, so the reply does not
        // reveal that it exists.
        if (!found || found->uid != uid)
            return s.refuse(kGetOrder, "payid " + valueOf(form, "payid") + " not issued to the user", "订单不存在");
        // Waiting is not an error: `res_code` is "0" here too, and the client tells the two apart
        // by `status`.
        if (!found->paid)
            return s.reply(Json{{"res_code", "0"}, {"res_msg", "订单尚未支付"}, {"orderinfo", {{"status", "waiting"}, {"cashmoney", found->cashMoney}}}});
        return s.reply(Json{{"res_code", "0"}, {"res_msg", ""}, {"orderinfo", {{"status", "success"}, {"cashmoney", found->cashMoney}}}});
    });

    route(kCheckAppBidLimit, [](State& s, const HttpExchange& request, const Pairs& form) {
        uint64_t uid = 0;
        if (auto why = s.checkCommon(request, form, "userId", uid)) return s.refuse(kCheckAppBidLimit, *why);
        // The amount is only checked for being valid and above zero; the answer is the pair set by
        // `setBidLimit`, the same for any amount or user.
        const auto amount = centsOf(valueOf(form, "orderMoney"));
        if (!amount || *amount <= 0) return s.refuse(kCheckAppBidLimit, "orderMoney", "充值金额错误");
        return s.reply(Json{{"res_code", "0"}, {"res_msg", ""}, {"data", s.bidLimitData}, {"giftMoney", s.giftMoney}});
    });

    route(kCreateRecharge, [](State& s, const HttpExchange& request, const Pairs& form) {
        uint64_t uid = 0;
        if (auto why = s.checkCommon(request, form, "buyAccountId", uid)) return s.refuse(kCreateRecharge, *why);
        for (const char* key : {"channelId", "merId", "payfrom", "orderMoney", "productDesc", "productName",
                                "notifyUrl", "transType", "appid", "orderId", "extensionInfo"})
            if (!has(form, key)) return s.refuse(kCreateRecharge, std::string("no ") + key);
        const std::string channel = valueOf(form, "channelId");
        const std::string type = valueOf(form, "transType");
        const auto amount = centsOf(valueOf(form, "orderMoney"));
        // The upper limit is 100000000 cents, that is 1000000.00 yuan in one recharge.
        if (!amount || *amount <= 0 || *amount > 100000000) return s.refuse(kCreateRecharge, "orderMoney", "充值金额错误");
        if (type != "0" && type != "1" && type != "2") return s.refuse(kCreateRecharge, "transType", "无效的充值类型");
        if (channel != "117" && channel != "119" && channel != "101")
            return s.refuse(kCreateRecharge, "channelId", "不支持的支付方式");
        if (channel == "117" && s.weChatAppIdOf(valueOf(form, "appid")) != s.options.weChatAppId)
            return s.refuse(kCreateRecharge, "appid", "微信应用标识错误");
        State::Payment payment;
        payment.cents = *amount;
        // Checked above to be one of three channels, so `issue` leaves the recharge unpaid. The
        // balance grows only when `markPaid` runs.
        payment.channel = channel;
        payment.product = valueOf(form, "productName");
        const std::string payId = s.issue(uid, true, std::move(payment));
        if (channel == "101") return HttpReply::text(s.wapForm(payId, true, yuanOf(*amount)), "text/html", 200);
        const Json info = channel == "117" ? s.weChatInfo(s.paymentOf(payId)->reference)
                                           : s.alipayInfo(payId, valueOf(form, "productName"),
                                                          valueOf(form, "productDesc"), yuanOf(*amount));
        return s.reply(Json{{"res_code", "0"}, {"res_msg", ""}, {"orderinfo", {{"payid", payId}}}, {"appinfo", info}});
    });

    // The web screen touches the pay centre before it loads a page.
    securePeer.onHandler("GET", "/", [s](const HttpExchange& request) {
        // Registered directly and not through `route`, so the request is recorded but scripts do
        // not apply.
        std::lock_guard lock(s->mutex);
        s->record({request.method, request.path, request.headers, request.body, request.queryPairs(), ""});
        return HttpReply::text("<!DOCTYPE html><html><body>Tessel pay centre</body></html>", "text/html", 200);
    });
}

void PayCentreService::installPages(HttpPeer& plainPeer) {
    auto s = state_;
    // Title and body go in unescaped; callers escape whatever does not come from fixed text.
    auto page = [](const std::string& title, const std::string& body) {
        return HttpReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                                   "</title></head><body>" + body + "</body></html>",
                               "text/html; charset=utf-8", 200);
    };
    // Takes no lock itself, so each page handler locks before calling it.
    auto record = [s](const HttpExchange& request) {
        s->record({request.method, request.path, request.headers, request.body, request.queryPairs(), ""});
    };

    // The funds page: the balance and a recharge link per kind, for the ticket's user.
    plainPeer.onHandler("GET", kAccountPage, [s, page, record](const HttpExchange& request) {
        std::lock_guard lock(s->mutex);
        record(request);
        const auto uid = s->pageUser(request);
        if (!uid) {
            // Notes the refusal by hand, because `refuse` would answer with enciphered JSON where
            // a readable page is wanted. `records` cannot be empty here, as the request has just
            // been recorded.
            s->refusals.push_back(std::string(kAccountPage) + ": no ticket");
            s->records.back().refusal = "no ticket";
            return page("我的资金", "<p>请先登录</p>");
        }
        const std::string base = htmlEscaped(s->options.pagesBase);
        return page("我的资金", "<p>" + htmlEscaped(s->options.accountName) + "：" + yuanOf(s->balanceOf(*uid)) +
                                    " 元</p><ul><li><a href=\"" + base +
                                    "/paycenter.capital?transType=0\">推广余额充值</a></li><li><a href=\"" + base +
                                    "/paycenter.capital?transType=1\">精品推广充值</a></li><li><a href=\"" + base +
                                    "/paycenter.capital?transType=2\">直销充值</a></li></ul>");
    });
    plainPeer.onHandler("GET", "/paycenter.capital", [s, page, record](const HttpExchange& request) {
        std::lock_guard lock(s->mutex);
        record(request);
        return page("充值", "<p>请在客户端中充值</p>");
    });
    // The web payment page the form leads to: paying goes to the result page of its kind.
    plainPeer.onHandler("*", kWapPay, [s, page, record](const HttpExchange& request) {
        std::lock_guard lock(s->mutex);
        record(request);
        // Registered for any method, so the fields come from the body of a POST and from the query
        // otherwise, as with the GET form of `wapForm`.
        const Pairs pairs = request.method == "POST" ? request.formPairs() : request.queryPairs();
        const std::string payId = valueOf(pairs, "pay_id");
        const auto* found = s->paymentOf(payId);
        const auto uid = s->pageUser(request);
        // The payment must belong to this channel and to the ticket's user. Any mismatch gets the
        // same page, so the reasons cannot be told apart from outside.
        if (!found || found->channel != "101" || !uid || found->uid != *uid)
            return page("支付宝网页支付", "<p>订单不存在</p>");
        // The person paid on this page: the payment is paid, once.
        if (!found->paid && !s->markPaid(payId)) return page("支付宝网页支付", "<p>余额不足，支付未完成</p>");
        // Also runs when the page is opened again for a paid payment, where `markPaid` was skipped
        // and the row is just written once more. `found` still points at the live payment.
        s->keepPayment(payId);
        const bool recharge = found->recharge;
        const std::string result = s->options.pagesBase +
                                   (recharge ? std::string(kWapResult) + "?pay_charge_id=" : std::string(kAppPayReturn) + "?pay_id=") +
                                   payId;
        return page("支付宝网页支付", "<p><a href=\"" + htmlEscaped(result) + "\">完成支付</a></p>");
    });
    // The result pages change nothing: the payment was settled on the page that linked here.
    for (const char* path : {kWapResult, kAppPayReturn})
        plainPeer.onHandler("GET", path, [s, page, record](const HttpExchange& request) {
            std::lock_guard lock(s->mutex);
            record(request);
            return page("支付结果", "<p>支付完成</p>");
        });
}

void PayCentreService::script(const std::string& path, Script script) {
    std::lock_guard lock(state_->mutex);
    // Scripts for one path queue up in the order given. The path must be one registered through
    // `route`; the plain pages do not look at scripts.
    state_->scripts[path].push_back(std::move(script));
}

void PayCentreService::clearScripts() {
    std::lock_guard lock(state_->mutex);
    state_->scripts.clear();
}

bool PayCentreService::channelPaid(const std::string& reference) { return channelNotices()(reference); }

std::function<bool(const std::string&)> PayCentreService::channelNotices() const {
    // Holds the state weakly, so a kept callback does not prolong its life and answers false once
    // it is gone.
    return [weak = std::weak_ptr<State>(state_)](const std::string& reference) {
        auto s = weak.lock();
        if (!s) return false;
        std::lock_guard lock(s->mutex);
        const auto payId = s->payIdOf(reference);
        if (!payId) return false;
        // Told again of a payment it took: still taken, delivered once.
        if (s->paymentOf(*payId)->paid) return true;
        // False here means the balance no longer covers its share. Nothing has changed, so the
        // channel can send its notice again later.
        if (!s->markPaid(*payId)) return false;
        // Comes after `markPaid`, so the kept row has both the paid and the delivered marks.
        s->keepPayment(*payId);
        return true;
    };
}

std::function<std::optional<PayCentreService::ChannelOrder>(const std::string&)> PayCentreService::channelOrders() const {
    return [weak = std::weak_ptr<State>(state_)](const std::string& reference) -> std::optional<ChannelOrder> {
        auto s = weak.lock();
        if (!s) return std::nullopt;
        std::lock_guard lock(s->mutex);
        const auto payId = s->payIdOf(reference);
        if (!payId) return std::nullopt;
        // `at` cannot throw here: `payIdOf` returns only ids whose payment is in the map.
        // `product` is empty for a payment read from the store, since it is not kept.
        const auto& payment = s->payments.at(*payId);
        return ChannelOrder{s->options.merchantName, payment.product,
                            payment.cashMoney.empty() ? yuanOf(payment.cents) : payment.cashMoney};
    };
}

void PayCentreService::setBalance(const std::string& yuan) {
    std::lock_guard lock(state_->mutex);
    state_->options.balance = yuan;
    // Forgets the amounts held in memory. `balanceOf` then asks the store first and uses the new
    // text for accounts without a usable row; text that is no valid amount counts as 0.
    state_->balances.clear();
}

void PayCentreService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    // The balances and payments kept are read as they are asked for; only the highest of each
    // kind that has the right shape is read now, so ids go on after it.
    for (const char* prefix : {"P", "R"})
        for (int64_t skipped = 0;; ++skipped) {
            // Sorting by number and not by text puts P10 ahead of P9, so the next id is P11. Fewer
            // than 12 characters means a letter and at most ten digits, enough for the largest
            // number `readPayment` accepts.
            const auto rows = state_->store->query(
                "SELECT key, value FROM records WHERE kind = ? AND key GLOB ? AND length(key) < 12 "
                "ORDER BY CAST(substr(key, 2) AS INTEGER) DESC LIMIT 1 OFFSET ?",
                {std::string(kPaymentsKind), std::string(prefix) + "[1-9]*", skipped});
            if (rows.empty()) break;
            const std::string key = textIn(rows.front()[0]);
            state_->readPayment(key, textIn(rows.front()[1]));
            // Being in the map is the sign that `readPayment` accepted the row and moved the
            // counter on. Otherwise the offset grows and the next lower id is tried, until one
            // fits or no rows are left.
            if (state_->payments.count(key)) break;
        }
}

void PayCentreService::setBidLimit(const std::string& data, double giftMoney) {
    std::lock_guard lock(state_->mutex);
    state_->bidLimitData = data;
    state_->giftMoney = giftMoney;
}

std::vector<PayCentreService::Record> PayCentreService::records() const {
    std::lock_guard lock(state_->mutex);
    return state_->records;
}

std::vector<PayCentreService::Record> PayCentreService::recordsTo(const std::string& path) const {
    std::vector<Record> out;
    // Works on the copy that `records` makes under the lock. Locking here as well would deadlock,
    // as the mutex is not recursive.
    for (auto& record : records())
        if (record.path == path) out.push_back(record);
    return out;
}

std::vector<std::string> PayCentreService::refusals() const {
    std::lock_guard lock(state_->mutex);
    return state_->refusals;
}

std::vector<std::string> PayCentreService::issuedPayIds() const {
    std::lock_guard lock(state_->mutex);
    return state_->issued;
}

std::string PayCentreService::encipher(const std::string& text) const {
    // Takes no lock: it reads only the key and vector, which nothing here changes after
    // construction.
    return state_->encipher(text);
}

// The reverse of `encipher`, for reading the replies this service sends. It gives nothing for text
// that is not strict Base64 or does not decipher.
std::optional<std::string> PayCentreService::decipher(const std::string& base64) const {
    auto bytes = bytesOfBase64(base64);
    if (!bytes) return std::nullopt;
    return des3(state_->options.key, state_->options.iv, *bytes, false);
}

}  // namespace peer
