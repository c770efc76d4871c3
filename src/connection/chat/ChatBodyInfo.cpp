/*
 * Parses a message body and copies the few attributes the connection needs into strings, so the
 * result stays usable after the document is gone.
 */
#include "connection/chat/ChatBodyInfo.h"

#include "connection/chat/CardElement.h"

#include "foundation/XmlDocument.h"

ChatBodyInfo ChatBodyInfo::read(const std::string& xml) {
    auto doc = fd::XmlDocument::parse(xml);
    // A failed parse goes on as nullptr and comes back with parsed false and the other fields at
    // their defaults.
    return read(doc ? &*doc : nullptr);
}

ChatBodyInfo ChatBodyInfo::read(const fd::XmlDocument* doc) {
    ChatBodyInfo info;
    if (!doc) return info;
    info.parsed = true;
    const auto& root = doc->root();
    info.showName = root.attributeOr("n");
    info.tid = root.attributeOr("tid");
    if (const auto* bell = root.firstChild("bell")) {
        info.isCard = true;
        const CardElement card = CardElement::read(*bell);
        info.cardType = card.type.value_or("");
        if (card.content) info.cardText = card.content->attributeOr("c");
    }
    return info;
}
