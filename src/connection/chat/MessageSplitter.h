#pragma once

#include <string>
#include <vector>

namespace fd {
class XmlDocument;
}

// Splits one received chat body into the bodies a conversation shows: the text without its
// pictures first, then one body per picture; a discount card adds a text body after the card.
// A body that does not parse is shown as it came.
class MessageSplitter {
public:
    static std::vector<std::string> spliteMsgFromXmlString(const std::string& xml);
    // The same of `xml` parsed already into `doc` (nullptr: it did not parse), which it changes.
    static std::vector<std::string> split(const std::string& xml, fd::XmlDocument* doc);
};
