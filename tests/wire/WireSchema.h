#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What one generated class does with a given input, read through its own typed interface.
struct WireProbe {
    bool complete = false;
    std::string reserialized;
    std::string unknown;      // bytes the class kept as unknown fields
    std::string copied;       // serialised copy-constructed copy
    std::string mergedTwice;  // a new message after MergeFrom of the parsed one twice
    std::string cleared;      // serialised after Clear
    std::string typeName;
    std::string defaultBytes;  // the default instance, serialised
};

struct WireClass {
    std::string name;
    WireProbe (*probe)(std::string_view bytes);
};

struct WireField {
    int number = 0;
    bool repeated = false;
    std::string type;  // scalar type, enum name or message name
};

struct WireMessage {
    std::string name;
    std::vector<WireField> fields;
};

// The messages and enums as the protocol defines them, written out independently of the
// .proto files, and a plain encoder that builds filled instances from them.
class WireSchema {
public:
    static const std::vector<WireClass>& classes();
    static std::string_view messageRows();
    static const std::vector<WireMessage>& messages();
    static const WireMessage* message(const std::string& name);

    // Valid values and default of every enum.
    static const std::map<std::string, std::set<int64_t>>& enumValues();
    static int64_t enumDefault(const std::string& name);
    static bool isEnum(const std::string& type);
    static bool isMessage(const std::string& type);
    static bool isScalar(const std::string& type);

    // Every field set to a value that exercises its type (negative numbers for signed types,
    // values past 32 bits for 64-bit types, non-text bytes), repeated fields with two elements,
    // nested messages filled the same way; written unpacked in field-number order.
    static std::string filled(const WireMessage& message);
    // The value `filled` writes for one field (without the tag).
    static std::string filledValue(const WireMessage& message, const WireField& field, int element);
};

// A plain wire-format writer for building test inputs.
namespace wirebytes {
std::string varint(uint64_t value);
std::string tag(int number, int wireType);
std::string field(int number, uint64_t varintValue);
std::string lengthDelimited(int number, std::string_view payload);
std::string fixed64(uint64_t value);
std::string fromHex(std::string_view hex);
std::string toHex(std::string_view bytes);
int wireType(const std::string& type);
}  // namespace wirebytes
