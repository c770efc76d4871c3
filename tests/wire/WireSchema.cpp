/*
 * Encodes protobuf wire bytes by hand and turns a text table of messages into filled sample
 * instances. The wirebytes functions build up from varint to tag to whole fields, and wireType
 * picks the encoding from a type name. WireSchema parses the rows once into messages and fields;
 * filled() then walks those fields and asks filledValue for each element, which calls filled()
 * again for nested messages. The tables are built on first use and stay constant afterwards, so
 * references and pointers into them remain valid.
 */
#include "WireSchema.h"

#include <cctype>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace wirebytes {

// Emits seven bits at a time, lowest first, with the high bit set while more follow: 300 becomes
// AC 02. The loop tests at its end so that zero still yields one byte.
std::string varint(uint64_t value) {
    std::string out;
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.push_back(static_cast<char>(byte));
    } while (value);
    return out;
}

// The low three bits hold the wire type and the rest the field number. Number 21 with type 3 is
// 171, which as a varint is AB 01.
std::string tag(int number, int wireType) {
    return varint(static_cast<uint64_t>(number) << 3 | static_cast<uint64_t>(wireType));
}

std::string field(int number, uint64_t varintValue) {
    return tag(number, 0) + varint(varintValue);
}

std::string lengthDelimited(int number, std::string_view payload) {
    return tag(number, 2) + varint(payload.size()) + std::string(payload);
}

// Writes the lowest byte first by shifting, so the result does not depend on the byte order of the
// host.
std::string fixed64(uint64_t value) {
    std::string out;
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// Expects bytes separated by whitespace, as toHex writes them. An empty string gives no bytes, and
// a word that does not start as a hex number makes stoul throw.
std::string fromHex(std::string_view hex) {
    std::string out;
    std::istringstream in{std::string(hex)};
    std::string byte;
    while (in >> byte)
        out.push_back(static_cast<char>(std::stoul(byte, nullptr, 16)));
    return out;
}

std::string toHex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned; a negative char would index outside the digit table after
    // the shift.
    for (unsigned char c : bytes) {
        if (!out.empty())
            out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

int wireType(const std::string& type) {
    if (type == "double")
        return 1;
    if (type == "string" || type == "bytes" || WireSchema::isMessage(type))
        return 2;
    // What is left is stored as a varint: integers, bools and enums.
    return 0;
}

}  // namespace wirebytes

const std::map<std::string, std::set<int64_t>>& WireSchema::enumValues() {
    static const std::map<std::string, std::set<int64_t>> values = {
        {"EConstPackTypes", {1, 2, 3}},
        {"EConstWLTType", {3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"EConstWLTFatherType", {1, 2, 3, 4, 5, 6, 100000}},
        {"EConstWebRecommendPostTypes", {1, 2, 3}},
        {"EConstTimeStampType", {1, 2, 3}},
        {"HttpRequestMethod", {1, 2}},
        {"UserDataIdType", {1, 2}},
        {"UserDataSubType", {1}},
        {"EConstUserBrokerType", {1, 2}},
        {"EConstDisplocalGetType", {1, 2}},
        {"EConstGetFangChanPostListTypes", {1, 2}},
        {"EConstFangChanPostOpType", {1, 2, 3}},
        {"EConstAccountBalanceType", {1, 2, 3}},
        {"ESecurityCodeBizType", {1}},
    };
    return values;
}

// A set is ordered, so its first element is the smallest value, 3 for EConstWLTType. An unknown
// name makes at() throw.
int64_t WireSchema::enumDefault(const std::string& name) {
    return *enumValues().at(name).begin();
}

bool WireSchema::isEnum(const std::string& type) {
    return enumValues().count(type) > 0;
}

// Decides by spelling alone: a capital C followed by another capital. No enum name listed above
// has that form, so the two kinds do not overlap.
bool WireSchema::isMessage(const std::string& type) {
    return type.size() > 1 && type[0] == 'C' && std::isupper(static_cast<unsigned char>(type[1]));
}

// A misspelled type name also lands here, since nothing is checked against a list of scalars.
bool WireSchema::isScalar(const std::string& type) {
    return !isEnum(type) && !isMessage(type);
}

const std::vector<WireMessage>& WireSchema::messages() {
    static const std::vector<WireMessage> all = [] {
        std::vector<WireMessage> parsed;
        std::istringstream rows{std::string(messageRows())};
        std::string line;
        while (std::getline(rows, line)) {
            std::istringstream words(line);
            WireMessage message;
            // Blank lines hold no name and are passed over; a name without fields is kept as an
            // empty message.
            if (!(words >> message.name))
                continue;
            std::string word;
            while (words >> word) {
                // The separator carries meaning: "3:uint32" is a single field 3, while "3*uint32"
                // is a repeated one.
                size_t mark = word.find_first_of(":*");
                WireField field;
                field.number = std::stoi(word.substr(0, mark));
                field.repeated = word[mark] == '*';
                field.type = word.substr(mark + 1);
                message.fields.push_back(field);
            }
            parsed.push_back(std::move(message));
        }
        return parsed;
    }();
    return all;
}

const WireMessage* WireSchema::message(const std::string& name) {
    for (const WireMessage& message : messages()) {
        if (message.name == name)
            return &message;
    }
    return nullptr;
}

// Gives the value without its tag, including the length prefix where the type needs one. Values
// depend on the field number and the element, so most swapped fields or elements would change the
// bytes.
std::string WireSchema::filledValue(const WireMessage& message, const WireField& field, int element) {
    using namespace wirebytes;
    const std::string& type = field.type;
    // Field 3 gives 3 for the first element and 103 for the second.
    uint64_t n = static_cast<uint64_t>(field.number) + static_cast<uint64_t>(element) * 100;
    // Four billion lies above the int32 range, so reading the field as signed would show.
    if (type == "uint32")
        return varint(4000000000u + n);
    // Starting at 2 to the power of 40 makes the value too large for 32 bits.
    if (type == "uint64")
        return varint((uint64_t{1} << 40) + n);
    // Negative values are widened to 64 bits first, as protobuf does, and take ten bytes. Field 3
    // gives -4.
    if (type == "int32")
        return varint(static_cast<uint64_t>(-static_cast<int64_t>(n) - 1));
    if (type == "int64")
        return varint(static_cast<uint64_t>(-(int64_t{1} << 40) - static_cast<int64_t>(n)));
    if (type == "bool")
        return varint(1);
    if (type == "double") {
        // Adding one half keeps the value exact in binary while making it differ from any integer.
        double value = static_cast<double>(n) + 0.5;
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return fixed64(bits);
    }
    if (type == "string") {
        // The text ends in a three-byte UTF-8 character, and the length prefix counts bytes, not
        // characters.
        std::string text = message.name + "." + std::to_string(n) + " \xE6\x96\x87";
        return varint(text.size()) + text;
    }
    if (type == "bytes") {
        // The explicit length keeps the zero byte in the middle, and FF and FE make the data
        // invalid as UTF-8.
        std::string data = std::string("\xFF\x00\xFE", 3) + std::to_string(n);
        return varint(data.size()) + data;
    }
    if (isEnum(type)) {
        const std::set<int64_t>& valid = enumValues().at(type);
        // The largest value, and for a second element the smallest, so both ends are covered.
        int64_t value = element == 0 ? *valid.rbegin() : *valid.begin();
        return varint(static_cast<uint64_t>(value));
    }
    const WireMessage* nested = WireSchema::message(type);
    // Reached when a row names a message type that has no row of its own.
    if (!nested)
        throw std::runtime_error("no message " + type);
    // The recursion has no depth limit, so the table must not contain a message that holds itself,
    // directly or through others.
    std::string body = filled(*nested);
    return varint(body.size()) + body;
}

std::string WireSchema::filled(const WireMessage& message) {
    std::string out;
    for (const WireField& field : message.fields) {
        // Repeated fields get two elements, each with its own tag, which is the unpacked form.
        for (int element = 0; element < (field.repeated ? 2 : 1); ++element)
            out += wirebytes::tag(field.number, wirebytes::wireType(field.type)) +
                   filledValue(message, field, element);
    }
    return out;
}
