/*
 * Turns one XML chat body into the list of bodies a conversation shows. The string entry point
 * parses the text and hands the tree to split, which moves picture elements out of that tree while
 * walking it. What is left is then serialized as the first body. The untouched input string serves
 * as the result when nothing is split off, and as the fallback when serializing fails.
 */
#include "connection/chat/MessageSplitter.h"

#include "foundation/Bundle.h"
#include "foundation/XmlDocument.h"

namespace {

std::string serialize(const fd::XmlDocument& doc, const std::string& fallback) {
    auto text = doc.toString();
    return text ? *text : fallback;
}

std::string cardText(const std::string& co) {
    std::string format = fd::Bundle::main().localizedString(co == "0" ? "chat_usermessage_nodiscount"
                                                                       : "chat_usermessage_discount");
    // Both markers are two characters long, hence the fixed length 2; only the first one found is
    // replaced.
    for (const char* marker : {"%@", "%s"}) {
        auto at = format.find(marker);
        if (at != std::string::npos) return format.replace(at, 2, co);
    }
    return format;
}

}  // namespace

std::vector<std::string> MessageSplitter::spliteMsgFromXmlString(const std::string& xml) {
    auto doc = fd::XmlDocument::parse(xml);
    return split(xml, doc ? &*doc : nullptr);
}

std::vector<std::string> MessageSplitter::split(const std::string& xml, fd::XmlDocument* doc) {
    if (!doc) return {xml};
    auto& root = doc->root();
    const std::string n = root.attributeOr("n");
    std::vector<std::string> result;
    bool hasText = false;
    auto& nodes = root.nodes();
    // Walking backwards keeps the indices still to visit valid after an erase, and inserting at
    // the front restores document order: for text, A, B the result grows from {B} to {A, B}.
    for (size_t i = nodes.size(); i-- > 0;) {
        const auto& node = nodes[i];
        if (node.isText()) continue;
        if (node.name() == "capimg") {
            fd::XmlElement msg("msg");
            msg.setAttribute("n", n);
            msg.appendChild(node);
            fd::XmlElement text("text");
            text.setAttribute("c", "\n");
            msg.appendChild(std::move(text));
            result.insert(result.begin(), serialize(fd::XmlDocument(std::move(msg)), xml));
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (node.name() == "text") {
            auto c = node.attribute("c");
            if (c && !c->empty() && *c != "\n") hasText = true;
        } else if (node.name() == "bell") {
            // A bell ends the walk and drops pictures collected so far.
            std::optional<std::string> co;
            if (!node.nodes().empty()) co = node.nodes().front().attribute("co");
            if (co && !co->empty() && *co != "-1") {
                fd::XmlElement msg("msg");
                msg.setAttribute("n", n);
                fd::XmlElement text("text");
                text.setAttribute("c", cardText(*co));
                msg.appendChild(std::move(text));
                return {xml, serialize(fd::XmlDocument(std::move(msg)), xml)};
            }
            return {xml};
        }
    }
    // Pictures without real text return the original string, since the tree has lost its pictures
    // by now.
    if (hasText && !result.empty()) {
        result.insert(result.begin(), serialize(*doc, xml));
        return result;
    }
    return {xml};
}
