/*
 * Parses a reply once and reads its fields by kind, so a missing key or a wrong type yields
 * nothing instead of throwing.
 */
#include "payment/screens/PayQvReply.h"

#include "base/ValueReading.h"
#include "foundation/Value.h"

namespace payqv {

PayQvReply::PayQvReply(const std::string& text) : value_(std::make_unique<fd::Value>()) {
    if (auto parsed = fd::parseJson(text)) {
        *value_ = std::move(*parsed);
        // Tells a failed parse from a reply that is the JSON word null, since value_ is null in
        // both cases.
        parsed_ = true;
    }
}

PayQvReply::~PayQvReply() = default;

std::optional<std::string> PayQvReply::textIn(const fd::Value& object, const std::string& key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !(it->is_string() || it->is_number())) return std::nullopt;
    return ValueReading::description(*it);
}

const fd::Value* PayQvReply::objectIn(const fd::Value& object, const std::string& key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    // The pointer refers into `object` and is valid only while that value lives unchanged.
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace payqv
