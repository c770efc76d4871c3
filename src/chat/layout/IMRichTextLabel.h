#pragma once

#include "ui/AttributedString.h"
#include "ui/Label.h"

#include <string>

// The chat's rich-text label. It understands only the markup the app itself writes into
// card texts, "<font color='#rrggbb' size=13>text</font>" (size quoted or not); any other
// markup in a text shows as written.
class IMRichTextLabel : public ui::Label {
public:
    IMRichTextLabel() { setNumberOfLines(0); setLineBreakMode(ui::LineBreakMode::WordWrap); }
    std::string typeName() const override { return "IMRichTextLabel"; }

    void setRichText(const std::string& text);
    const std::string& richText() const { return rich_; }
    // The size the text needs within `width`.
    ui::Size optimumSize(double width) const;

    // The styled text of the markup, in `font` where the markup names no size.
    static ui::AttributedString styled(const std::string& text);

private:
    std::string rich_;
};
