/*
 * Feeds a label either plain text or text styled from the app's font markup, and measures it at a
 * given width with open height.
 */
#include "chat/layout/IMRichTextLabel.h"

#include "base/screen/FontMarkup.h"

std::string IMRichTextLabel::escapeForMarkup(const std::string& text) { return FontMarkup::escape(text); }

ui::AttributedString IMRichTextLabel::styled(const std::string& text) {
    return FontMarkup::styled(text, FontMarkup::Form::Strict);
}

void IMRichTextLabel::setRichText(const std::string& text) {
    rich_ = text;
    // Text without "<font" skips the markup parser and is set as it is.
    if (text.find("<font") == std::string::npos) setText(text);
    else setAttributedText(styled(text));
}

ui::Size IMRichTextLabel::optimumSize(double width) const { return sizeThatFits(ui::Size{width, ui::kUnbounded}); }
