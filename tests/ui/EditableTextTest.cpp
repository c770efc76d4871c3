#include "ui/EditableText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace ui;

namespace {

// Texts of every kind of byte: ASCII, Han, four-byte characters (two UTF-16 units each), and
// bytes that are no whole character (a lone continuation byte, a cut sequence, a lead byte
// followed by ASCII, 0xFF).
const std::vector<std::pair<const char*, std::string>> kTexts = {
    {"empty", ""},
    {"ASCII", "typed at the end"},
    {"Han", "负责门店招聘与面试安排"},
    {"four-byte characters", "😀a😀😀b招😀"},
    {"mixed", "招聘 sales 2024\r\n销售😀代表\n"},
    {"a lone continuation byte", "ab\x80" "cd招聘"},
    {"a cut sequence at the end", "招聘\xe4\xb8"},
    {"a lead byte followed by ASCII", "招\xe4" "ab聘聘"},
    {"0xFF", "\xff招聘😀"},
};

// Every position (and some past the end) is where the walk from the start puts it.
void expectLikeTheWalkFromTheStart(const EditableText& text) {
    const std::string& s = text.str();
    ASSERT_EQ(text.length(), utf16Length(s));
    for (size_t i = 0; i <= text.length() + 2; ++i) EXPECT_EQ(text.byteOffset(i), utf8OffsetOfUtf16(s, i)) << "position " << i;
}

}  // namespace

TEST(EditableTextTest, PositionsAreWhereTheWalkFromTheStartPutsThem) {
    for (const auto& [name, s] : kTexts) {
        SCOPED_TRACE(name);
        EditableText text;
        text.assign(s);
        EXPECT_EQ(text.str(), s);
        expectLikeTheWalkFromTheStart(text);
    }
}

// Each edit replaces what the walk from the start finds in its range, and the length and the
// positions after it are what counting the new text again gives.
TEST(EditableTextTest, EditsKeepLengthAndPositionsAsCountingAgainWould) {
    struct Edit {
        const char* name;
        TextRange range;
        std::string replacement;
    };
    const std::vector<Edit> edits = {
        {"typed at the end", {11, 0}, "字"},
        {"a four-byte character typed", {12, 0}, "😀"},
        {"deleted from the end", {13, 1}, ""},
        {"a range inside a surrogate pair", {11, 2}, "x"},
        {"replaced in the middle", {2, 3}, "😀\n"},
        {"a range past the end", {10, 50}, "尾"},
        {"a range as long as can be", {9, SIZE_MAX}, "尾"},
        {"a cut sequence typed", {3, 0}, "\xe4\xb8"},
        {"typed after the cut sequence", {100, 0}, "招聘"},
        {"everything replaced", {0, 100}, "重新开始😀"},
        {"emptied", {0, 6}, ""},
        {"typed into the empty text", {0, 0}, "a"},
    };
    for (const auto& [name, s] : kTexts) {
        SCOPED_TRACE(name);
        EditableText text;
        text.assign(s);
        std::string expected = s;
        for (const Edit& e : edits) {
            SCOPED_TRACE(e.name);
            const size_t end = e.range.location + std::min(e.range.length, SIZE_MAX - e.range.location);  // at most the end
            const size_t from = utf8OffsetOfUtf16(expected, e.range.location), to = utf8OffsetOfUtf16(expected, end);
            const EditableText::Bytes bytes = text.replace(e.range, e.replacement);
            EXPECT_EQ(bytes.from, from);
            EXPECT_EQ(bytes.to, to);
            expected.replace(from, to - from, e.replacement);
            EXPECT_EQ(text.str(), expected);
            expectLikeTheWalkFromTheStart(text);
        }
    }
}

// Typing and deleting at the end of a long text read the bytes of what changed, not the text;
// a text with bytes that are no character is walked from its start.
TEST(EditableTextTest, AnEditAtTheEndOfALongTextReadsOnlyWhatItChanges) {
    std::string long_;
    for (int i = 0; i < 20000; ++i) long_ += "招聘 😀a";
    struct Case {
        const char* name;
        std::string text;
        bool whole;
    };
    for (const Case& c : {Case{"whole characters", long_, true}, Case{"a byte that is no character", "\x80" + long_, false}}) {
        SCOPED_TRACE(c.name);
        EditableText text;
        text.assign(c.text);
        const size_t before = utf16BytesRead();
        text.replace({text.length(), 0}, "😀");
        text.replace({text.length() - 2, 2}, "");  // the four-byte character again
        text.replace({text.length() - 1, 1}, "b");
        text.replace({0, 0}, "开头");
        const size_t read = utf16BytesRead() - before;
        if (c.whole) EXPECT_LT(read, 64u);
        else EXPECT_GT(read, c.text.size());
        std::string expected = c.text;
        expected.back() = 'b';
        EXPECT_EQ(text.str(), "开头" + expected);
        EXPECT_EQ(text.length(), utf16Length(text.str()));
    }
}
