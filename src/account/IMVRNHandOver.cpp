/*
 * Takes a telephone number and password from a URL that another app opened. handOverText checks
 * the opener and cuts out the query, which is still enciphered; decipher then opens it and checks
 * both parts. setVRNTaken writes the caller's fields only when both parts pass, so they never
 * change singly.
 */
#include "account/IMVRNHandOver.h"

#include "account/IMVRNLoginProxy.h"
#include "net/keys/OvCryptor.h"

namespace {

bool hasControlOrSign(const std::string& text) {
    // startVRNLoginSecretcodeReqBlock joins number and password with this sign, so one inside a
    // part would blur the border.
    if (text.find(IMVRNLoginProxy::kNumberSign) != std::string::npos) return true;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    // C1 controls in UTF-8 (U+0080..U+009F).
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    return false;
}

bool isSanePhone(const std::string& text) {
    if (text.size() < 5 || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool IMVRNHandOver::isTokenAppSource(const std::string& sourceApplication) {
    for (const char* id : kTokenAppIds)
        if (sourceApplication == id) return true;
    return false;
}

std::optional<std::string> IMVRNHandOver::handOverText(const std::string& url, const std::string& sourceApplication) {
    if (!isTokenAppSource(sourceApplication)) return std::nullopt;
    size_t mark = url.find('?');
    // The fragment is cut off as well: "a?b#c" gives "b", while "a?" and "a?#c" give nothing.
    if (mark == std::string::npos) return std::nullopt;
    std::string query = url.substr(mark + 1);
    size_t fragment = query.find('#');
    if (fragment != std::string::npos) query.resize(fragment);
    if (query.empty()) return std::nullopt;
    return query;
}

std::optional<IMVRNHandOver::Credentials> IMVRNHandOver::decipher(const std::string& text) {
    auto plain = OvCryptor::getRSAPrivateTool().RSADecryptString(text);
    if (!plain) return std::nullopt;
    size_t amp = plain->find('&');
    if (amp == std::string::npos) return std::nullopt;
    Credentials parts;
    parts.mobileNum = plain->substr(0, amp);
    std::string rest = plain->substr(amp + 1);
    // Only the first two parts count: "13800000000&123456&x" gives the number 13800000000 and the
    // password 123456.
    parts.passwordNum = rest.substr(0, rest.find('&'));
    if (!isSanePhone(parts.mobileNum) || hasControlOrSign(parts.passwordNum)) return std::nullopt;
    return parts;
}

void IMVRNHandOver::setVRNTaken(const std::string& text, std::string& mobileNum, std::string& passwordNum) {
    if (text.empty()) return;
    if (auto parts = decipher(text)) {
        mobileNum = parts->mobileNum;
        passwordNum = parts->passwordNum;
    }
}
