#pragma once

#include "ui/AttributedString.h"

#include <string>

// The one styled-text form the app writes itself: <font color='#rrggbb' size=N>text</font>.
// Any other markup shows as written; "&lt;", "&gt;" and "&amp;" read back as the characters, so
// values put into the markup go through escape().
namespace FontMarkup {

enum class Form {
    Strict,   // colour in single quotes, size required, its quotes optional (chat rows and cards)
    Lenient,  // colour quotes optional, size optional (message list rows)
};

std::string escape(const std::string& text);
ui::AttributedString styled(const std::string& text, Form form);

}  // namespace FontMarkup
