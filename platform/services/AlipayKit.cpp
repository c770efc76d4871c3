/*
 * Plays a payment kit in memory: it holds the latest payment's completion and order string, and
 * reads the addresses that come back. A payment starts in payOrder() and ends either through
 * completeInPlace() or through answer(), whose address must then be given to
 * processOrderWithPaymentResult(). Both ways go through tellPaid(), which can turn a paid status
 * into a failed one.
 */
#include "services/AlipayKit.h"

namespace fd {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must be there and valid, otherwise the percent sign is copied as it stands.
        // "%41" gives 4 * 16 + 1 = 65, the letter A.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "<scheme>://<host>..." with a scheme of at least one character: the query's values.
bool parseReturn(const std::string& url, const std::string& host, AlipayKit::Result& result) {
    const size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return false;
    const size_t hostStart = sep + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart) != host)
        return false;
    const size_t question = url.find('?', hostStart);
    // An address without a query is still a valid return, with no values.
    if (question == std::string::npos) return true;
    std::string query = url.substr(question + 1);
    query = query.substr(0, query.find('#'));
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t eq = pair.find('=');
        // Empty pairs and pairs without a key are skipped; a key without "=" gets an empty value.
        // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value.
        if (eq != 0 && !pair.empty())
            result[percentDecoded(pair.substr(0, eq))] = eq == std::string::npos ? "" : percentDecoded(pair.substr(eq + 1));
        start = end + 1;
    }
    return true;
}

}  // namespace

AlipayKit& AlipayKit::shared() {
    static AlipayKit kit;
    return kit;
}

void AlipayKit::payOrder(const std::string& orderString, const std::string& scheme, Completion completion) {
    payments.push_back({orderString, scheme});
    pending_ = std::move(completion);
    unanswered_ = orderString;
    // Called last, when the payment is fully stored, so the app may answer from inside this call.
    if (payApp_) payApp_(payments.back());
}

void AlipayKit::setPayApp(std::function<void(const Payment&)> app) { payApp_ = std::move(app); }

void AlipayKit::setPaidNotice(std::function<bool(const std::string&)> notice) { paidNotice_ = std::move(notice); }

int AlipayKit::tellPaid(int resultStatus) {
    // Taken out before the notice runs, so a second answer to the same payment finds no order and
    // passes its status through without telling the server again.
    const std::string answered = std::move(unanswered_);
    unanswered_.clear();
    if (resultStatus == 9000 && !answered.empty() && paidNotice_ && !paidNotice_(answered)) return kOrderFailed;
    return resultStatus;
}

// The completion stays pending here; it is dropped when the returned address is processed.
std::string AlipayKit::answer(int resultStatus) { return returnURL(tellPaid(resultStatus)); }

std::string AlipayKit::orderValue(const std::string& orderString, const std::string& key) {
    const std::string opening = key + "=\"";
    for (size_t at = orderString.find(opening); at != std::string::npos; at = orderString.find(opening, at + 1)) {
        // A match must start a pair, not end a longer key: for `id` in `sid="1"&id="2"` the match
        // at 1 is passed over and the one at 8 gives 2.
        if (at != 0 && orderString[at - 1] != '&') continue;
        const size_t from = at + opening.size();
        // The value ends at the quote that ends the pair.
        for (size_t close = orderString.find('"', from); close != std::string::npos; close = orderString.find('"', close + 1))
            if (close + 1 == orderString.size() || orderString[close + 1] == '&') return orderString.substr(from, close - from);
        return "";
    }
    return "";
}

bool AlipayKit::processOrderWithPaymentResult(const std::string& url, const Completion& standby) {
    handedURLs.push_back(url);
    Result result;
    if (!parseReturn(url, "safepay", result)) return false;
    // Cleared before `standby` runs, so a new payment started from there keeps its own completion.
    pending_ = nullptr;
    if (standby) standby(result);
    return true;
}

bool AlipayKit::processAuthResult(const std::string& url, const Completion& completion) {
    handedURLs.push_back(url);
    Result result;
    if (!parseReturn(url, "platformapi", result)) return false;
    if (completion) completion(result);
    return true;
}

bool AlipayKit::completeInPlace(int resultStatus, const std::string& memo) {
    if (!pending_) return false;
    // Moved out and cleared first, so the completion may start another payment without that one
    // being lost.
    Completion completion = std::move(pending_);
    pending_ = nullptr;
    const int status = tellPaid(resultStatus);
    completion({{"resultStatus", std::to_string(status)}, {"memo", memo}, {"result", ""}});
    return true;
}

std::string AlipayKit::returnURL(int resultStatus) const {
    // Before the first payment the scheme is empty, and the address then starts with "://", which
    // parseReturn() refuses.
    const std::string scheme = payments.empty() ? std::string() : payments.back().scheme;
    return scheme + "://safepay/?resultStatus=" + std::to_string(resultStatus);
}

void AlipayKit::reset() {
    payments.clear();
    handedURLs.clear();
    // A waiting completion is dropped without being called.
    pending_ = nullptr;
    unanswered_.clear();
    payApp_ = nullptr;
    paidNotice_ = nullptr;
}

}  // namespace fd
