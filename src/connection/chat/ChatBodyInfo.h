#pragma once

#include <optional>
#include <string>

namespace fd {
class XmlDocument;
}

// What the connection reads of a chat message body (the chat side owns the full grammar):
// the sender's name on the root ("n"), and for a business card ("bell") the card's kind and its
// "c", read as the chat reads a card (CardElement.h).
struct ChatBodyInfo {
    bool parsed = false;
    std::string showName;
    bool isCard = false;
    std::string cardType;
    std::string cardText;
    std::string tid;  // root attribute "tid" (system message bodies)

    static ChatBodyInfo read(const std::string& xml);
    // The same of a body parsed already (nullptr: it did not parse).
    static ChatBodyInfo read(const fd::XmlDocument* doc);
};
