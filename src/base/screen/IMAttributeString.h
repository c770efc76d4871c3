#pragma once

#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// Styled text from a small tag markup: "<font color='#FF7700' size='15'>12</font>". Tag names
// are ignored, only their attributes count ("color", "size", "underline", "deleteline");
// tags do not nest; values are in single quotes and hold no spaces.
class IMAttributeString {
public:
    // One run: "content" and its attributes, as text.
    using Run = std::map<std::string, std::string>;

    static ui::AttributedString imAttributeStringWithString(const std::string& markup);
    static std::vector<Run> scanAndHandleString(const std::string& markup);
    static ui::AttributedString imAttributeStringWithComponents(const std::vector<Run>& runs);
    static void addAttributeStringWithAttributesWithRange(ui::AttributedString& text, const Run& run,
                                                          ui::TextRange range);
    // None for a missing run or a run without content.
    static std::optional<ui::AttributedString> imAttributeStringWithAttributes(const std::optional<Run>& run);
    static std::optional<ui::AttributedString> imAttributeStringWithContentColorSize(
        const std::optional<std::string>& content, const std::optional<std::string>& color,
        const std::optional<std::string>& size);
    static Run imSetAttributeDicWithContentColorSize(const std::optional<std::string>& content,
                                                     const std::optional<std::string>& color,
                                                     const std::optional<std::string>& size);
    static std::optional<ui::AttributedString> imAttributeStringWithContentColorFont(
        const std::optional<std::string>& content, const std::optional<ui::Color>& color,
        const std::optional<ui::Font>& font);
    // A plain reading of simple HTML: tags dropped (b/strong bold, font color, u underline,
    // br and p as line breaks), entities decoded. None when the text is not UTF-8.
    static std::optional<ui::AttributedString> imAttributeStringWithHTMLstr(const std::string& html);

    // "red", "yellow", "green", "black", "white", "gray"; none for any other name.
    static std::optional<ui::Color> colorFromTemplate(const std::string& name);
    static ui::Color colorWithStringColorAlpha(const std::string& code, float alpha);
    static int32_t getIntegerFromString(const std::string& text);

private:
    static ui::TextAttributes attributesOf(const Run& run);
};
