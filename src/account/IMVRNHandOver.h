#pragma once

#include <optional>
#include <string>

// The security-token app's hand-over: a URL query holding the telephone number and a dynamic
// password, "&"-joined and RSA-enciphered with our public key.
class IMVRNHandOver {
public:
    static constexpr const char* kTokenAppIds[] = {"com.Qv.Pinlet", "com.Qv.OvPinlet"};

    struct Credentials {
        std::string mobileNum;
        std::string passwordNum;
    };

    // Whether the platform reported one of the token app's editions as the opener.
    static bool isTokenAppSource(const std::string& sourceApplication);
    // The hand-over text of a URL opened by the token app: its whole query, when not empty.
    static std::optional<std::string> handOverText(const std::string& url, const std::string& sourceApplication);
    // The two parts, or none when the text does not decipher, holds no "&", or the parts are
    // not safe to use (the number not 5 to 20 digits, a control character or U+FF03 in either).
    static std::optional<Credentials> decipher(const std::string& text);
    // Fills the two fields from the text; they keep their values when it gives nothing.
    static void setVRNTaken(const std::string& text, std::string& mobileNum, std::string& passwordNum);
};
