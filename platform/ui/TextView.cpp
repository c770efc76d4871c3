#include "ui/TextView.h"

#include "foundation/NotificationCenter.h"
#include "ui/Keyboard.h"

namespace ui {

TextView::TextView() { setBackgroundColor(Color::whiteColor()); }

TextView::TextView(const Rect& frame) : TextView() { setFrame(frame); }

bool TextView::becomeFirstResponder() {
    if (editing_) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate.lock())
        if (!d->textViewShouldBeginEditing(*this)) return false;
    Keyboard::shared().beginHandOver();
    bool ok = View::becomeFirstResponder();
    Keyboard::shared().endHandOver();
    if (!ok) return false;
    editing_ = true;
    Keyboard::shared().show();
    if (auto d = delegate.lock()) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!editing_) return View::resignFirstResponder();
    if (auto d = delegate.lock())
        if (!d->textViewShouldEndEditing(*this)) return false;
    editing_ = false;
    View::resignFirstResponder();
    Keyboard::shared().hide();
    if (auto d = delegate.lock()) d->textViewDidEndEditing(*this);
    return true;
}

bool TextView::replace(TextRange range, const std::string& replacement) {
    if (!editing_) return false;
    if (auto d = delegate.lock())
        if (!d->shouldChangeText(*this, range, replacement)) return false;
    size_t a = utf8OffsetOfUtf16(text_, range.location), b = utf8OffsetOfUtf16(text_, range.end());
    text_.replace(a, b - a, replacement);
    if (auto d = delegate.lock()) d->textViewDidChange(*this);
    fd::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
    return true;
}

bool TextView::insertText(const std::string& s) { return replace({utf16Length(text_), 0}, s); }

bool TextView::deleteBackward() {
    if (text_.empty()) return false;
    size_t i = text_.size();
    while (i > 0 && (static_cast<unsigned char>(text_[i - 1]) & 0xc0) == 0x80) --i;
    size_t units = i > 0 && static_cast<unsigned char>(text_[i - 1]) >= 0xf0 ? 2 : 1;
    size_t len = utf16Length(text_);
    return replace({len - units, units}, "");
}

Size TextView::sizeThatFits(Size size) const {
    double w = (size.width > 0 ? size.width : bounds().width()) - inset_.left - inset_.right;
    Size s = measureText(text_, font_, {w, kUnbounded});
    return {size.width > 0 ? size.width : bounds().width(), s.height + inset_.top + inset_.bottom};
}

void TextView::drawContent(cairo_t* cr) const {
    if (text_.empty()) return;
    Rect r = bounds().inset(inset_);
    TextLayoutOptions o;
    o.font = font_;
    o.maxWidth = r.width();
    o.maxHeight = r.height();
    o.alignment = alignment_;
    TextLayout(text_, o).draw(cr, r.origin, r.width(), textColor_);
}

void TextView::touchesEnded(const Touch& t) {
    if (editable_ && bounds().contains(t.locationIn(this))) becomeFirstResponder();
}

}  // namespace ui
