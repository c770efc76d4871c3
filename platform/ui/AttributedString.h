#pragma once

#include "ui/Color.h"
#include "ui/Font.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A range of UTF-16 code units, the unit every text position of the app counts in.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

struct TextAttributes {
    std::optional<Color> foreground;
    std::optional<Font> font;
    bool underline = false;
    bool strikethrough = false;

    bool empty() const { return !foreground && !font && !underline && !strikethrough; }
    // Fields set in `other` win.
    void merge(const TextAttributes& other);
    bool operator==(const TextAttributes&) const = default;
};

// Text with attributes over ranges. Attributes added later win over earlier ones where set.
class AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    size_t length() const { return length_; }  // UTF-16 code units

    // Ranges reaching past the end are cut to the text; empty ranges add nothing.
    void addAttributes(const TextAttributes& attributes, TextRange range);
    void append(const AttributedString& other);

    const std::vector<Run>& runs() const { return runs_; }
    // The merged attributes at a UTF-16 position.
    TextAttributes attributesAt(size_t index) const;
    bool hasAttributes() const { return !runs_.empty(); }

    // UTF-16 position -> byte offset in string() (clamped to the end).
    size_t byteOffset(size_t utf16Index) const;

    bool operator==(const AttributedString&) const = default;

private:
    std::string text_;
    size_t length_ = 0;
    std::vector<Run> runs_;
};

// UTF-16 length of a UTF-8 text (invalid bytes count one unit each).
size_t utf16Length(const std::string& text);
// Byte offset in `text` of UTF-16 position `index` (clamped to the text's size).
size_t utf8OffsetOfUtf16(const std::string& text, size_t index);
// Bytes this thread's UTF-16 counting has read (the two above and the editors' own), for tests.
size_t utf16BytesRead();
void addUtf16BytesRead(size_t bytes);

}  // namespace ui
