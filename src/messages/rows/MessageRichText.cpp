/*
 * Feeds the lists' markup to FontMarkup in its lenient form and lets a label switch between plain
 * and styled text.
 */
#include "messages/rows/MessageRichText.h"

#include "base/screen/FontMarkup.h"

std::string MessageRichText::escape(const std::string& value) { return FontMarkup::escape(value); }

ui::AttributedString MessageRichText::styled(const std::string& text) {
    return FontMarkup::styled(text, FontMarkup::Form::Lenient);
}

void MessageRichLabel::setRichText(const std::string& text) {
    rich_ = text;
    if (text.find("<font") == std::string::npos) {
        // Drops styling left by an earlier text before the plain one is set.
        setAttributedText(std::nullopt);
        setText(text);
    } else {
        setAttributedText(MessageRichText::styled(text));
    }
}
