#pragma once

#include <optional>
#include <string>

namespace fd {
class XmlElement;
}

// How a card element of a chat message body ("bell", "doduzor") is read, by the chat's card
// model and by the connection's recommendation check alike: the card's kind is the element's own
// "type", its fields are the attributes of its first child element (the "content").
struct CardElement {
    std::optional<std::string> type;
    const fd::XmlElement* content = nullptr;  // none when the element holds no child element

    static CardElement read(const fd::XmlElement& element);
};
