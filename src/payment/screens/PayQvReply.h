#pragma once

#include "foundation/ValueFwd.h"

#include <memory>
#include <optional>
#include <string>

namespace payqv {

// A pay-centre reply as the payment and recharge screens read it: the text parsed as JSON
// (fragments allowed); a text that does not parse has no keys at all.
class PayQvReply {
public:
    explicit PayQvReply(const std::string& text);
    ~PayQvReply();
    PayQvReply(const PayQvReply&) = delete;
    PayQvReply& operator=(const PayQvReply&) = delete;

    bool parsed() const { return parsed_; }
    // The parsed value (null when the text did not parse).
    const fd::Value& value() const { return *value_; }

    // A top-level text (numbers read as their decimal text); nullopt when absent or of another kind.
    std::optional<std::string> text(const std::string& key) const { return textIn(*value_, key); }
    // The same, the empty text when absent.
    std::string textOrEmpty(const std::string& key) const { return text(key).value_or(""); }
    // A top-level object; nullptr when absent or not an object.
    const fd::Value* object(const std::string& key) const { return objectIn(*value_, key); }

    static std::optional<std::string> textIn(const fd::Value& object, const std::string& key);
    static const fd::Value* objectIn(const fd::Value& object, const std::string& key);

private:
    bool parsed_ = false;
    std::unique_ptr<fd::Value> value_;
};

}  // namespace payqv
