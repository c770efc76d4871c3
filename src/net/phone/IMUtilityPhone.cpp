/*
 * Filters phone text down to what may be dialled and opens the system prompt with it. makeCall and
 * callLink both end in makeCallPrompt, so its filtering and its empty check apply to each of them.
 */
#include "net/phone/IMUtilityPhone.h"

#include "foundation/Device.h"
#include "foundation/PercentEscape.h"
#include "foundation/UrlOpener.h"

#include <cctype>

std::string IMUtilityPhone::cleanPhoneNumber(const std::string& number) {
    std::string out;
    for (char c : number)
        if (c != ' ' && c != '-' && c != '(' && c != ')') out.push_back(c);
    return out;
}

// Letters and other signs are dropped, not rejected: "tel. 555-01" gives " 555-01", with the blank
// kept.
std::string IMUtilityPhone::dialableCharacters(const std::string& number) {
    std::string out;
    bool digit = false;
    for (char c : number) {
        // The cast matters because isdigit is undefined for negative char values, which bytes of
        // non-ASCII text can be.
        const bool isDigit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        digit = digit || isDigit;
        if (isDigit || c == '+' || c == '-' || c == ' ') out.push_back(c);
    }
    // Signs and blanks alone are no number.
    return digit ? out : std::string();
}

// Hyphens stay here; makeCallPrompt loses them earlier, in cleanPhoneNumber.
std::string IMUtilityPhone::dialledNumber(const std::string& number) {
    std::string out;
    for (char c : dialableCharacters(number))
        if (c != ' ') out.push_back(c);
    return out;
}

bool IMUtilityPhone::makeCall(const std::string& number) {
    // Dialling at once is not offered: the user always confirms first.
    return makeCallPrompt(number);
}

bool IMUtilityPhone::makeCallPrompt(const std::string& number) {
    const std::string dialled = dialledNumber(cleanPhoneNumber(number));
    if (dialled.empty()) return false;
    return fd::UrlOpener::shared().openURL("telprompt:" + dialled);
}

bool IMUtilityPhone::callLink(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    // Decoding comes before filtering, so an escaped "%23" turns into "#" and is then dropped.
    return makeCallPrompt(fd::PercentEscape::decodeLenient(url.substr(colon + 1)));
}

bool IMUtilityPhone::isCallPhone() { return fd::Device::current().model() == "iPhone"; }
