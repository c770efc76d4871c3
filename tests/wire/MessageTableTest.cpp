/*
 * Runs the generated message classes through wire-format checks driven by the schema table. For a
 * message in WireSchema::messages(), the tests build input bytes with the schema's fill helpers,
 * find the matching WireClass by name and call its probe. The probe reports whether the parse was
 * complete, which bytes stayed unknown, and what the message serializes to. Because the input is
 * assembled by hand rather than by the classes, a wrong field number or type shows up as a
 * difference in bytes.
 */
#include <gtest/gtest.h>

#include "WireSchema.h"

using namespace wirebytes;

namespace {

// Searches by name and throws when nothing matches, so a table row without a class fails the
// running test instead of yielding a bad reference.
const WireClass& classOf(const WireMessage& message) {
    for (const WireClass& wireClass : WireSchema::classes()) {
        if (wireClass.name == message.name)
            return wireClass;
    }
    throw std::runtime_error("no class " + message.name);
}

// Yields one complete field, tag and value. The value already holds its own length prefix for
// strings, bytes and messages, so nothing is added between the two parts.
std::string fieldBytes(const WireMessage& message, const WireField& field, int element) {
    return tag(field.number, wireType(field.type)) + WireSchema::filledValue(message, field, element);
}

// Works by elimination: what remains after strings, bytes and messages are numbers, bools and
// enums, the types protobuf allows in packed form.
bool isPackable(const WireField& field) {
    return field.repeated && field.type != "string" && field.type != "bytes" && !WireSchema::isMessage(field.type);
}

}  // namespace

TEST(WireMessages, EveryMessageHasAClassOfTheSameName) {
    const auto& messages = WireSchema::messages();
    const auto& classes = WireSchema::classes();
    // The count is fixed, so adding or removing a message means changing it here. The loop pairs
    // both lists by index and therefore also requires them to be in the same order.
    ASSERT_EQ(messages.size(), 186u);
    ASSERT_EQ(classes.size(), messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(classes[i].name, messages[i].name);
        WireProbe probe = classes[i].probe("");
        EXPECT_EQ(probe.typeName, messages[i].name) << "no package prefix";
        EXPECT_TRUE(probe.complete);
        EXPECT_EQ(probe.reserialized, "") << messages[i].name;
        EXPECT_EQ(probe.defaultBytes, "") << messages[i].name;
    }
}

// A filled instance of every message parses whole, keeps nothing as unknown, and comes back
// byte for byte from a parse, a copy and a merge; Clear empties it.
TEST(WireMessages, FilledInstancesRoundTrip) {
    for (const WireMessage& message : WireSchema::messages()) {
        SCOPED_TRACE(message.name);
        std::string bytes = WireSchema::filled(message);
        WireProbe probe = classOf(message).probe(bytes);
        EXPECT_TRUE(probe.complete);
        EXPECT_EQ(toHex(probe.unknown), "") << "fields the class does not know";
        // Equality byte for byte needs the table to list fields in the order the serializer writes
        // them, since filled() follows the table.
        EXPECT_EQ(toHex(probe.reserialized), toHex(bytes));
        EXPECT_EQ(toHex(probe.copied), toHex(bytes));
        EXPECT_EQ(probe.cleared, "");

        // Merging twice appends repeated elements twice; singular fields are written once.
        std::string merged;
        // The expected bytes are built field by field, because a serializer groups all elements of
        // a repeated field together. A repeated field thus appears as elements 0, 1, 0, 1 before
        // the next field starts.
        for (const WireField& field : message.fields) {
            if (field.repeated)
                merged += fieldBytes(message, field, 0) + fieldBytes(message, field, 1) +
                          fieldBytes(message, field, 0) + fieldBytes(message, field, 1);
            else
                merged += fieldBytes(message, field, 0);
        }
        EXPECT_EQ(toHex(probe.mergedTwice), toHex(merged));
    }
}

TEST(WireMessages, EachFieldAloneRoundTripsAndFieldsMayComeInAnyOrder) {
    for (const WireMessage& message : WireSchema::messages()) {
        SCOPED_TRACE(message.name);
        std::string reversed;
        for (auto field = message.fields.rbegin(); field != message.fields.rend(); ++field) {
            std::string alone = fieldBytes(message, *field, 0);
            WireProbe probe = classOf(message).probe(alone);
            EXPECT_TRUE(probe.complete);
            EXPECT_EQ(toHex(probe.reserialized), toHex(alone)) << "field " << field->number;
            reversed += alone;
        }
        std::string ordered;
        for (const WireField& field : message.fields)
            ordered += fieldBytes(message, field, 0);
        // Input in reverse order must come back in table order: the parser accepts fields in any
        // order, but the serializer has one fixed order.
        EXPECT_EQ(toHex(classOf(message).probe(reversed).reserialized), toHex(ordered));
    }
}

// Repeated numbers and enums are written unpacked and read in both forms.
TEST(WireMessages, RepeatedNumbersAcceptThePackedForm) {
    int checked = 0;
    for (const WireMessage& message : WireSchema::messages()) {
        for (const WireField& field : message.fields) {
            if (!isPackable(field))
                continue;
            SCOPED_TRACE(message.name + " field " + std::to_string(field.number));
            // A packed payload is the bare values back to back without tags, under a single
            // length-delimited tag. The expected output below has a tag before each value instead.
            std::string values = WireSchema::filledValue(message, field, 0) + WireSchema::filledValue(message, field, 1);
            WireProbe probe = classOf(message).probe(lengthDelimited(field.number, values));
            EXPECT_TRUE(probe.complete);
            EXPECT_EQ(toHex(probe.reserialized), toHex(fieldBytes(message, field, 0) + fieldBytes(message, field, 1)));
            ++checked;
        }
    }
    // The lower bound keeps the test from passing when the filter above matches hardly any field.
    EXPECT_GE(checked, 15);
}

// An enum value outside the enum's set is dropped: the field keeps what it had.
TEST(WireMessages, EnumFieldsTakeExactlyTheirValidValues) {
    // The candidates sit on and next to the ends of the value sets. For the set 1 to 6 plus
    // 100000, the values 6 and 100000 are taken, while 0, 7, 99999 and 100001 are refused.
    const std::vector<int64_t> candidates = {-1, 0, 1, 2, 3, 4, 6, 7, 11, 12, 99999, 100000, 100001};
    int checked = 0;
    for (const WireMessage& message : WireSchema::messages()) {
        for (const WireField& field : message.fields) {
            if (!WireSchema::isEnum(field.type))
                continue;
            const auto& valid = WireSchema::enumValues().at(field.type);
            for (int64_t value : candidates) {
                SCOPED_TRACE(message.name + " field " + std::to_string(field.number) + " = " + std::to_string(value));
                // The namespace is spelled out because the loop variable hides the function of the
                // same name. The cast turns -1 into 64 one bits, a ten-byte varint, which is also
                // how protobuf writes a negative enum value.
                std::string input = wirebytes::field(field.number, static_cast<uint64_t>(value));
                WireProbe probe = classOf(message).probe(input);
                EXPECT_TRUE(probe.complete);
                if (valid.count(value)) {
                    EXPECT_EQ(probe.unknown, "");
                    EXPECT_EQ(toHex(probe.reserialized), toHex(input));
                } else {
                    // A refused value is not lost: its tag and value stay among the unknown
                    // fields, byte for byte.
                    EXPECT_EQ(toHex(probe.unknown), toHex(input)) << "value must not be taken";
                }
                ++checked;
            }
        }
    }
    // There are 13 candidates, so this asks for at least 26 enum fields, or 338 checks.
    EXPECT_GE(checked, 26 * 13);
}

TEST(WireMessages, BoolFieldsReadAnyNonZeroAsTrueAndWriteOne) {
    for (const WireMessage& message : WireSchema::messages()) {
        for (const WireField& field : message.fields) {
            if (field.type != "bool")
                continue;
            SCOPED_TRACE(message.name + " field " + std::to_string(field.number));
            // The value 300 takes two varint bytes, AC 02, so a reader that looked at one byte
            // only would leave a stray byte behind.
            WireProbe probe = classOf(message).probe(wirebytes::field(field.number, 300));
            EXPECT_EQ(toHex(probe.reserialized), toHex(wirebytes::field(field.number, 1)));
        }
    }
}

// A known number under another wire type is skipped like an unknown field; the parse succeeds.
TEST(WireMessages, KnownNumberWithAnotherWireTypeIsSkipped) {
    for (const WireMessage& message : WireSchema::messages()) {
        for (const WireField& field : message.fields) {
            SCOPED_TRACE(message.name + " field " + std::to_string(field.number));
            // Wire type 5 is a fixed four-byte value, and wireType() returns only 0, 1 or 2, so
            // the tag cannot match the declared type. For field 1 the input is 0D 01 02 03 04.
            std::string input = wireType(field.type) == 5 ? "" : tag(field.number, 5) + std::string("\x01\x02\x03\x04", 4);
            WireProbe probe = classOf(message).probe(input);
            EXPECT_TRUE(probe.complete);
            EXPECT_EQ(toHex(probe.unknown), toHex(input));
        }
    }
}

// Every message, with fields or without, skips what it does not know and parses the rest.
TEST(WireMessages, AnyWellFormedInputParses) {
    // Field 2's payload is itself well formed, for the messages that hold a message there.
    std::string input = field(1, 1) + lengthDelimited(2, field(1, 1)) + tag(3, 1) + fixed64(7) + tag(4, 5) +
                        std::string("\x01\x02\x03\x04", 4) + tag(21, 3) + field(1, 5) + tag(21, 4) + field(1000, 9);
    // The input covers all six wire types, including a group opened and closed under number 21.
    // Only completeness is compared, since which fields are known differs between classes.
    for (const WireClass& wireClass : WireSchema::classes())
        EXPECT_TRUE(wireClass.probe(input).complete) << wireClass.name;
}
