/*
 * A scrolling text box that edits at the end of its text. Typing and deleting go through
 * replace(), which asks the delegate, changes text_ and the same bytes of paragraphs_, then fits
 * the content, shows the caret and reports the change. text_ and paragraphs_ must hold the same
 * text, so whatever changes one changes the other. Measuring, the caret and drawing go through
 * laidOut(), which brings the paragraphs up to the current font, width and alignment first.
 */
#include "ui/TextView.h"

#include "foundation/NotificationCenter.h"
#include "ui/DrawnState.h"
#include "ui/Keyboard.h"

#include <cairo.h>

#include <algorithm>

namespace ui {

namespace {
constexpr double kCaretWidth = 2;
}  // namespace

TextView::TextView() { setBackgroundColor(Color::whiteColor()); }

TextView::TextView(const Rect& frame) : TextView() { setFrame(frame); }

// Text set by code asks no delegate and posts no notification, unlike replace().
void TextView::setText(std::string t) {
    text_.assign(std::move(t));
    paragraphs_.setText(text_.str());
    updateContentSize();
}

void TextView::setFont(Font f) {
    font_ = std::move(f);
    updateContentSize();
}

void TextView::setTextContainerInset(EdgeInsets i) {
    inset_ = i;
    updateContentSize();
}

void TextView::setFrame(const Rect& frame) {
    Size before = bounds().size;
    ScrollView::setFrame(frame);
    updateContentSize();
    // A box that shrinks while edited (the keyboard came up) keeps the caret in view.
    if (editing_ && !(bounds().size == before)) scrollToCaret();
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateContentSize();
}

bool TextView::becomeFirstResponder() {
    if (editing_) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate.lock())
        if (!d->textViewShouldBeginEditing(*this)) return false;
    // The base call makes the current first responder resign, and a text view that resigns hides
    // the keyboard. The hand-over brackets that call, and it is closed before the result is looked
    // at, so a refusal closes it too.
    Keyboard::shared().beginHandOver();
    bool ok = View::becomeFirstResponder();
    Keyboard::shared().endHandOver();
    if (!ok) return false;
    // Set before the keyboard shows: setFrame() keeps the caret in view only while editing_ is
    // set, and the keyboard may shrink the box.
    editing_ = true;
    scrollToCaret();
    if (auto d = delegate.lock()) d->textViewDidBeginEditing(*this);
    // After the delegate, so a screen hearing the keyboard knows what is being edited.
    Keyboard::shared().show();
    return true;
}

bool TextView::resignFirstResponder() {
    if (!editing_) return View::resignFirstResponder();
    if (auto d = delegate.lock())
        if (!d->textViewShouldEndEditing(*this)) return false;
    // Cleared before the keyboard hides, so a frame change that follows does not scroll to the
    // caret.
    editing_ = false;
    View::resignFirstResponder();
    Keyboard::shared().hide();
    if (auto d = delegate.lock()) d->textViewDidEndEditing(*this);
    return true;
}

bool TextView::replace(TextRange range, const std::string& replacement) {
    if (!editing_) return false;
    // The copy is needed because changing text_ would change the replacement while it is being
    // read.
    if (&replacement == &text_.str()) return replace(range, std::string(replacement));  // the text typed into itself
    if (auto d = delegate.lock())
        if (!d->shouldChangeText(*this, range, replacement)) return false;
    // The range counts UTF-16 units and paragraphs_ counts bytes, so the byte range found here is
    // passed on.
    const EditableText::Bytes bytes = text_.replace(range, replacement);
    paragraphs_.replace(bytes.from, bytes.to - bytes.from, replacement);
    updateContentSize();
    scrollToCaret();
    // Told last, so the delegate finds the content size and the offset already fitted to the new
    // text.
    if (auto d = delegate.lock()) d->textViewDidChange(*this);
    fd::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
    return true;
}

bool TextView::insertText(const std::string& s) { return replace({text_.length(), 0}, s); }

bool TextView::deleteBackward() {
    // With nothing to delete, the subtraction below would wrap.
    if (text_.empty()) return false;
    const std::string& text = text_.str();
    size_t i = text.size();
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xc0) == 0x80) --i;
    // Steps back over UTF-8 continuation bytes to the last character's lead byte. A lead of 0xf0
    // or more starts a four-byte character, two UTF-16 units; shorter ones take one. For "a" and
    // an emoji, 5 bytes, i stops at 2, text[1] is 0xf0, and 2 units go.
    size_t units = i > 0 && static_cast<unsigned char>(text[i - 1]) >= 0xf0 ? 2 : 1;
    return replace({text_.length() - units, units}, "");
}

TextLayoutOptions TextView::layoutOptions() const {
    TextLayoutOptions o;
    o.font = font_;
    o.maxWidth = std::max(0.0, bounds().width() - inset_.left - inset_.right);
    o.alignment = alignment_;
    return o;
}

const TextParagraphs& TextView::laidOut() const {
    // Does nothing while the options are the same, so asking at each query keeps the layouts, and
    // setTextAlignment() needs no further step.
    paragraphs_.setOptions(layoutOptions());
    return paragraphs_;
}

Size TextView::sizeThatFits(Size size) const {
    const double width = size.width > 0 ? size.width : bounds().width();
    // Another width is measured on the side, since giving it to paragraphs_ would drop the kept
    // layouts.
    double w = width - inset_.left - inset_.right;
    // At the text's own width the kept layout answers.
    double height = std::max(0.0, w) == layoutOptions().maxWidth ? laidOut().height()
                                                                  : measureText(text_.str(), font_, {w, kUnbounded}).height;
    return {width, height + inset_.top + inset_.bottom};
}

void TextView::updateContentSize() {
    Size box = bounds().size;
    setContentSize({box.width, sizeThatFits({box.width, 0}).height});
    // While a finger or its momentum moves the content, the offset is left to the scrolling.
    if (isDragging() || isDecelerating()) return;
    Point o = contentOffset(), hi = maximumOffset();
    if (o.y > hi.y) setContentOffset({o.x, hi.y});
}

Rect TextView::caretRect() const {
    TextLayoutOptions o = layoutOptions();
    // A caret in an empty text stands on the line a space would take.
    Rect last = text_.empty() ? TextLayout(" ", o).lastLineFrame()
                              : laidOut().lastLineFrame().value_or(Rect(0, 0, 0, font_.pointSize));
    double x = text_.empty() ? last.x() : last.maxX();
    if (text_.empty() && alignment_ == TextAlignment::Center) x = last.midX();
    // Keeps the caret inside the text's width: at width 90, a line that ends at 90 puts it at 88.
    // The clamp to 0 below serves a box narrower than the caret.
    x = std::min(x, o.maxWidth - kCaretWidth);
    return Rect(inset_.left + std::max(0.0, x), inset_.top + last.y(), kCaretWidth, last.height());
}

void TextView::scrollToCaret() {
    Rect caret = caretRect();
    // The caret's line with the inset below it, as far as the content reaches.
    double bottom = std::min(caret.maxY() + inset_.bottom, contentSize().height);
    scrollRectToVisible(Rect(caret.x(), caret.y(), caret.width(), std::max(0.0, bottom - caret.y())), false);
}

TextView::Lines TextView::visibleLines() const {
    Lines out;
    if (text_.empty()) return out;
    const TextParagraphs& text = laidOut();
    out.total = text.lineCount();
    Rect b = bounds();
    // The bounds are in content coordinates and the text starts inset_.top lower: bounds from 50
    // to 150 with an inset of 8 ask for lines within 42 to 142.
    for (auto& line : text.linesWithin(b.y() - inset_.top, b.maxY() - inset_.top)) {
        if (out.shown.empty()) out.first = line.index;
        out.shown.push_back(std::move(line.text));
    }
    return out;
}

void TextView::drawContent(cairo_t* cr) const {
    if (!text_.empty()) laidOut().draw(cr, {inset_.left, inset_.top}, textColor_);
    if (editing_) {
        Rect c = caretRect();
        Color tint = tintColor();
        cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, tint.a);
        cairo_rectangle(cr, c.x(), c.y(), c.width(), c.height());
        cairo_fill(cr);
    }
}

void TextView::touchesEnded(const Touch& t) {
    if (editable_ && bounds().contains(t.locationIn(this))) becomeFirstResponder();
}

// The revision stands for the text, where View's version would copy the whole string.
void TextView::addDisplayedText(DrawnState& s) const { s.add(text_.revision()); }

void TextView::addDrawnState(DrawnState& s) const {
    ScrollView::addDrawnState(s);
    // The values drawContent() depends on besides the text; a new one belongs here too.
    s.add(font_), s.add(textColor_), s.add(int(alignment_)), s.add(editing_), s.add(tintColor());
    s.add(inset_.left), s.add(inset_.top), s.add(inset_.right), s.add(inset_.bottom);
}

}  // namespace ui
