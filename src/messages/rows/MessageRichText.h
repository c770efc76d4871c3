#pragma once

#include "ui/AttributedString.h"
#include "ui/Label.h"

#include <string>

// The markup the message lists write themselves: <font color='#rrggbb'>text</font>, with an
// optional size=N (quoted or not). Any other markup shows as written. Values put into that
// markup go through escape(), whose "&lt;", "&gt;" and "&amp;" read back as the characters.
class MessageRichText {
public:
    static std::string escape(const std::string& value);
    static ui::AttributedString styled(const std::string& text);
};

// A label showing such a text (plain when it holds no "<font").
class MessageRichLabel : public ui::Label {
public:
    std::string typeName() const override { return "MessageRichLabel"; }
    void setRichText(const std::string& text);
    const std::string& richText() const { return rich_; }

private:
    std::string rich_;
};
