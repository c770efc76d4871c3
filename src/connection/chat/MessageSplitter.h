#pragma once

#include <string>
#include <vector>

// Splits one received chat body into the bodies a conversation shows: the text without its
// pictures first, then one body per picture; a discount card adds a text body after the card.
// A body that does not parse is shown as it came.
class MessageSplitter {
public:
    static std::vector<std::string> spliteMsgFromXmlString(const std::string& xml);
};
