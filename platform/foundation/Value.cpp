/*
 * Turns text into values and back without throwing on bad input.
 */
#include "foundation/Value.h"

namespace fd {

std::optional<Value> parseJson(std::string_view text) {
    // With exceptions off, a syntax error comes back as a discarded value.
    Value parsed = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

std::string toJson(const Value& value) {
    // Indent -1 keeps everything on one line.
    return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

std::string toPrettyJson(const Value& value, int indent) {
    return value.dump(indent, ' ', false, Value::error_handler_t::replace);
}

}  // namespace fd
