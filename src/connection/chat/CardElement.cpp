/*
 * Takes a card's kind and a plain pointer to its first child element, which is not owned here, so
 * the parsed tree must outlive the result.
 */
#include "connection/chat/CardElement.h"

#include "foundation/XmlElement.h"

CardElement CardElement::read(const fd::XmlElement& element) {
    CardElement card;
    card.type = element.attribute("type");
    auto children = element.children();
    if (!children.empty()) card.content = children.front();
    return card;
}
