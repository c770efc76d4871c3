#pragma once

#include <string>

// IMUtility's phone call helpers. Numbers are reduced to dialling characters before any
// URL is made of them, and every call goes through the platform's prompt, so the user is
// asked before anything is dialled.
class IMUtilityPhone {
public:
    // The text without spaces, "-", "(" and ")".
    static std::string cleanPhoneNumber(const std::string& number);
    // Only digits, "+", "-" and blanks: nothing that could change the dialled URL. Empty when
    // no digit is left.
    static std::string dialableCharacters(const std::string& number);
    // The dialling characters without blanks, as a "tel:" address takes them; empty as above.
    static std::string dialledNumber(const std::string& number);
    // Opens "telprompt:" with the cleaned number cut to its dialling characters (digits and "+");
    // false when nothing dialable is left.
    static bool makeCall(const std::string& number);
    static bool makeCallPrompt(const std::string& number);
    // A web page's "tel:" link: what follows the scheme, percent escapes undone, offered through
    // the prompt as its dialled number (no "*" or "#" of a service code); false when none is left.
    static bool callLink(const std::string& url);
    // Whether the device can place calls (its model is exactly "iPhone").
    static bool isCallPhone();
};
