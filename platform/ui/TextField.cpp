/*
 * Edits a text shown on one line, draws it with a caret, and reports changes to the delegate,
 * control targets and notification observers. Keys enter through insertText() and
 * deleteBackward(), which pass on to replace() or, for composing text, setMarkedText(); these two
 * work only while editing and finish in postTextChange(). Keys act at the end of the text, and the
 * composing range reaches to that end too. Ranges count UTF-16 units while the string is UTF-8, so
 * offsets need converting. Drawing measures a growing part of the text instead of starting with
 * the whole.
 */
#include "ui/TextField.h"

#include "foundation/NotificationCenter.h"
#include "ui/DrawnState.h"
#include "ui/Keyboard.h"
#include "ui/TextObserving.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

namespace {
// Posted with the field as sender whenever its text changes.
constexpr const char* kTextKeyChanged = "ui.TextField.text";

std::string bullets(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "\u2022";
    return s;
}
// UTF-16 length of the last character of `s` (1, or 2 for a surrogate pair).
size_t lastCharUnits(const std::string& s) {
    // Steps back over continuation bytes to the lead byte. A lead of 0xf0 or more starts a
    // four-byte character, which takes two UTF-16 units.
    size_t i = s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xc0) == 0x80) --i;
    return i > 0 && static_cast<unsigned char>(s[i - 1]) >= 0xf0 ? 2 : 1;
}
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }
// Where the last `count` characters of `s` start (0 when it has fewer).
size_t startOfLast(const std::string& s, size_t count) {
    size_t i = s.size();
    // Only a lead byte counts, so the loop stops on the start of a character. In "aé" (bytes 61 c3
    // a9) a count of 1 passes a9 and ends at 1.
    while (i > 0 && count > 0) {
        --i;
        if (!continuation(s[i])) --count;
    }
    return i;
}
// Where the first `count` characters of `s` end.
size_t endOfFirst(const std::string& s, size_t count) {
    size_t i = 0;
    // Each round takes a lead byte with its continuation bytes, so no character is split: the
    // first character of "éa" ends at 2.
    for (; i < s.size() && count > 0; --count)
        for (++i; i < s.size() && continuation(s[i]);) ++i;
    return i;
}
// Width of the first line of `s` in one line.
double lineWidth(const std::string& s, const Font& font) {
    return measureText(s, font, {kUnbounded, kUnbounded}, LineBreakMode::Clip, 1).width;
}
// The longest end of `s` whose first line fits `room`, at least its last character; `s` itself
// does not fit.
std::string longestEndThatFits(const std::string& s, const Font& font, double room) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if (!continuation(s[i])) starts.push_back(i);
    if (starts.empty()) return s;
    // The end from starts[lo] does not fit; the one from starts[hi] does (or is empty).
    size_t lo = 0, hi = starts.size();
    // Halving relies on a longer end being no narrower. With four characters of which the last two
    // fit, lo and hi go from 0, 4 to 0, 2 to 1, 2, and the result starts at character 2.
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (lineWidth(s.substr(starts[mid]), font) <= room) hi = mid;
        else lo = mid;
    }
    // If not even the last character fits, hi is still one past the last start and is pulled back
    // to keep that character.
    return s.substr(starts[std::min(hi, starts.size() - 1)]);
}
// Characters a field's width is first tried with; more are taken, twice as many at a time.
constexpr size_t kFirstTry = 32;
}  // namespace

namespace {
// The round grey button with a cross at the right end of a field.
class ClearButton : public Control {
public:
    std::string typeName() const override { return "TextFieldClearButton"; }
    void drawContent(cairo_t* cr) const override {
        Rect b = bounds();
        double r = std::min(b.width(), b.height()) / 2;
        cairo_arc(cr, b.midX(), b.midY(), r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.7, 0.7, 0.7, 1);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_set_line_width(cr, 1.5);
        double d = r * 0.4;
        cairo_move_to(cr, b.midX() - d, b.midY() - d);
        cairo_line_to(cr, b.midX() + d, b.midY() + d);
        cairo_move_to(cr, b.midX() + d, b.midY() - d);
        cairo_line_to(cr, b.midX() - d, b.midY() + d);
        cairo_stroke(cr);
    }
};
}  // namespace

TextField::TextField() {
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
    clearButton_ = make<ClearButton>();
    clearButton_->setHidden(true);
    clearButton_->addTarget(this, [this](Control&) { clear(); }, TouchUpInside);
    addSubview(clearButton_);
}

TextField::TextField(const Rect& frame) : TextField() { setFrame(frame); }

std::string TextField::displayedText() const {
    if (text_.empty()) return placeholder_;
    return secure_ ? bullets(text_.length()) : text_.str();
}

void TextField::addDisplayedText(DrawnState& s) const {
    // Added first, as it decides which values follow. The revision is added in place of the string
    // itself.
    s.add(text_.empty());
    if (text_.empty()) s.add(placeholder_);
    else s.add(secure_), s.add(text_.revision());
}

// Unlike typing, this works outside editing, does not ask the delegate and sends no
// EditingChanged; observeText() callbacks are still told. Composing ends, since its range belonged
// to the old text.
void TextField::setText(std::string text) {
    text_.assign(std::move(text));
    marked_.reset();
    setNeedsLayout();
    fd::NotificationCenter::defaultCenter().post(kTextKeyChanged, this);
}

fd::ObserverToken observeText(const TextField& field, std::function<void(const std::string&)> changed) {
    const TextField* observed = &field;
    // The text is read when the notification arrives, so the callback gets the value after the
    // change.
    return fd::NotificationCenter::defaultCenter().observe(
        kTextKeyChanged, observed, [observed, changed = std::move(changed)](const fd::Notification&) {
            if (changed) changed(observed->text());
        });
}

void TextField::setBorderStyle(TextBorderStyle b) {
    border_ = b;
    // A background already chosen is kept, and the white stays if the style changes later.
    if (b == TextBorderStyle::RoundedRect && !backgroundColor()) setBackgroundColor(Color::whiteColor());
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (left_) left_->removeFromSuperview();
    left_ = std::move(v);
    if (left_) addSubview(left_);
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (right_) right_->removeFromSuperview();
    right_ = std::move(v);
    if (right_) addSubview(right_);
    setNeedsLayout();
}

bool TextField::showFor(TextFieldViewMode m, bool editing) {
    switch (m) {
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return editing;
    case TextFieldViewMode::UnlessEditing: return !editing;
    default: return false;
    }
}

bool TextField::isClearButtonShown() const { return !text_.empty() && showFor(clearMode_, editing_); }

bool TextField::becomeFirstResponder() {
    // Asking again while editing succeeds without repeating the events below.
    if (editing_) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate.lock())
        if (!d->textFieldShouldBeginEditing(*this)) return false;
    // Another field may resign during this call and tell the keyboard to hide, so the hand-over
    // spans it. It is closed before ok is tested, so a refusal does not leave it open.
    Keyboard::shared().beginHandOver();
    bool ok = View::becomeFirstResponder();
    Keyboard::shared().endHandOver();
    if (!ok) return false;
    editing_ = true;
    // Cleared before the delegate hears of the start, so it already sees the empty text.
    if (clearsOnBeginEditing) text_.clear();
    if (auto d = delegate.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(EditingDidBegin);
    fd::NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
    setNeedsLayout();
    // After the delegate, so a screen hearing the keyboard knows what is being edited.
    Keyboard::shared().show();
    return true;
}

bool TextField::resignFirstResponder() {
    if (!editing_) return View::resignFirstResponder();
    if (auto d = delegate.lock())
        if (!d->textFieldShouldEndEditing(*this)) return false;
    // From here replace() and setMarkedText() refuse, so the listeners called below find a field
    // that takes no more typing.
    editing_ = false;
    marked_.reset();  // the composing text stays as typed
    View::resignFirstResponder();
    Keyboard::shared().hide();
    if (auto d = delegate.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(EditingDidEnd);
    fd::NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
    setNeedsLayout();
    return true;
}

bool TextField::replace(TextRange range, const std::string& replacement) {
    if (!editing_) return false;
    // The delegate is asked while the text is unchanged, so the range still refers to what it can
    // read from the field. A refusal leaves text and composing range as they were.
    if (auto d = delegate.lock())
        if (!d->shouldChangeCharacters(*this, range, replacement)) return false;
    text_.replace(range, replacement);
    marked_.reset();
    postTextChange();
    return true;
}

void TextField::postTextChange() {
    // The clear button depends on whether the text is empty, so a text change needs layout.
    setNeedsLayout();
    sendActionsForControlEvents(EditingChanged);
    fd::NotificationCenter::defaultCenter().post(kTextKeyChanged, this);
    fd::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

// Replaces the composing text, or starts it at the end. On "ab", "k" gives "abk" with range {2,
// 1}, then "ka" gives "abka" with {2, 2}, and an empty string returns to "ab" with no range. The
// delegate is not asked.
bool TextField::setMarkedText(const std::string& s) {
    if (!editing_) return false;
    const TextRange old = marked_.value_or(TextRange{text_.length(), 0});
    // The length given can reach past the end, so this counts on replace() stopping there.
    text_.replace({old.location, text_.length()}, s);  // to the end
    if (s.empty()) marked_.reset();
    else marked_ = TextRange{old.location, utf16Length(s)};
    postTextChange();
    return true;
}

bool TextField::insertText(const std::string& s) {
    // Only a lone line break acts as Return; one within a longer string is inserted as text. The
    // conditions of pressReturn() are repeated because it returns no result.
    if (s == "\n") {
        if (!editing_ || !isReturnKeyEnabled()) return false;
        pressReturn();
        return true;
    }
    // Committed text takes the place of the composing text instead of following it.
    if (marked_) return replace(*marked_, s);
    return replace({text_.length(), 0}, s);
}

bool TextField::deleteBackward() {
    if (marked_) {
        std::string composing = text_.str().substr(text_.byteOffset(marked_->location));
        // The shortened length becomes a byte offset: "ab" and an emoji have 4 units, the emoji
        // takes 2, so the cut is at byte 2. There is a character to remove, as setMarkedText()
        // keeps no empty range.
        composing.erase(utf8OffsetOfUtf16(composing, utf16Length(composing) - lastCharUnits(composing)));
        return setMarkedText(composing);
    }
    if (text_.empty()) return false;
    // For "a" and an emoji the length is 3 and n is 2, so {1, 2} removes the whole surrogate pair.
    size_t n = lastCharUnits(text_.str()), len = text_.length();
    return replace({len - n, n}, "");
}

void TextField::pressReturn() {
    if (!editing_ || !isReturnKeyEnabled()) return;
    // The field goes on editing here; ending it is up to the delegate or a target of the event.
    if (auto d = delegate.lock()) d->textFieldShouldReturn(*this);
    sendActionsForControlEvents(EditingDidEndOnExit);
}

bool TextField::clear() {
    // Clearing has its own question to the delegate and, unlike replace(), works outside editing,
    // when the button may be shown too.
    if (auto d = delegate.lock())
        if (!d->textFieldShouldClear(*this)) return false;
    text_.clear();
    marked_.reset();
    setNeedsLayout();
    sendActionsForControlEvents(EditingChanged);
    fd::NotificationCenter::defaultCenter().post(kTextKeyChanged, this);
    fd::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
    return true;
}

std::string TextField::markedText() const {
    return marked_ ? text_.str().substr(text_.byteOffset(marked_->location)) : std::string();
}

// The characters stay and only the range goes. Listeners are told although the text is the same,
// as it is no longer being composed.
void TextField::unmarkText() {
    if (!marked_) return;
    marked_.reset();
    postTextChange();
}

// A rounded field 200 wide with the clear button has its text from 7 to 168: the inset leaves 193
// and the button takes 25. A side view in use replaces the inset at its end.
Rect TextField::textRect() const {
    Rect b = bounds();
    double inset = border_ == TextBorderStyle::None ? 0 : 7;
    double left = b.x() + inset, right = b.maxX() - inset;
    if (left_ && showFor(leftMode_, editing_)) left = b.x() + left_->frame().width();
    if (right_ && showFor(rightMode_, editing_)) right = b.maxX() - right_->frame().width();
    if (isClearButtonShown()) right -= 19 + 6;
    return Rect(left, b.y(), std::max(0.0, right - left), b.height());
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    double rightEdge = right_ && showFor(rightMode_, editing_) ? b.width() - right_->frame().width() : b.width();
    // The button's 19 and the gap of 6 are also taken off in textRect(), so both places must
    // change together.
    clearButton_->setFrame(Rect(rightEdge - 19 - 6, (b.height() - 19) / 2, 19, 19));
    clearButton_->setHidden(!isClearButtonShown());
    // Side views set later are added after the button, so it is raised again.
    bringSubviewToFront(clearButton_.get());
    if (left_) {
        Size s = left_->frame().size;
        left_->setFrame(Rect(0, (b.height() - s.height) / 2, s.width, s.height));
        left_->setHidden(!showFor(leftMode_, editing_));
    }
    if (right_) {
        Size s = right_->frame().size;
        right_->setFrame(Rect(b.width() - s.width, (b.height() - s.height) / 2, s.width, s.height));
        right_->setHidden(!showFor(rightMode_, editing_));
    }
}

void TextField::drawContent(cairo_t* cr) const {
    Rect b = bounds();
    if (border_ == TextBorderStyle::Line || border_ == TextBorderStyle::Bezel) {
        cairo_set_source_rgba(cr, 0.2, 0.2, 0.2, 1);
        cairo_set_line_width(cr, 1);
        // Half a unit inwards, a stroke 1 wide lies wholly inside the bounds.
        cairo_rectangle(cr, b.x() + 0.5, b.y() + 0.5, b.width() - 1, b.height() - 1);
        cairo_stroke(cr);
    } else if (border_ == TextBorderStyle::RoundedRect) {
        Path::roundedRect(b.insetBy(0.5, 0.5), 5).apply(cr);
        cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    bool showPlaceholder = text_.empty();
    Rect r = textRect();
    // While editing, the end of the text is shown, where the caret stands; at rest the start is,
    // with its tail truncated.
    std::string shown = showPlaceholder ? placeholder_ : editing_ ? editingVisibleText() : startAtRest(r.width());
    TextLayoutOptions o;
    o.font = font_;
    o.maxWidth = r.width();
    o.numberOfLines = 1;
    o.lineBreakMode = editing_ ? LineBreakMode::Clip : LineBreakMode::TruncatingTail;
    o.alignment = alignment_;
    // The space gives an empty text a line for the caret to take its height from; it is not drawn.
    TextLayout layout(shown.empty() ? std::string(" ") : shown, o);
    double y = r.y() + (r.height() - layout.size().height) / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = r.y();
    Color c = showPlaceholder ? placeholderColor.value_or(Color::white(0.7)) : textColor_;
    if (!shown.empty()) layout.draw(cr, {r.x(), y}, r.width(), c);
    if (!editing_) return;
    // The caret, after the text (before the placeholder).
    std::vector<Rect> lines = layout.lineFrames();
    Rect line = lines.empty() ? Rect(0, 0, 0, font_.pointSize) : lines.front();
    double x = showPlaceholder || shown.empty() ? line.x() : line.maxX();
    if (showPlaceholder && alignment_ == TextAlignment::Center) x = line.midX();
    // Keeps the caret, 2 wide, inside the text area. The inner max stops the upper bound from
    // falling below 0 in a very narrow field, which std::clamp does not allow.
    x = r.x() + std::clamp(x, 0.0, std::max(0.0, r.width() - 2));
    Color tint = tintColor();
    cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, tint.a);
    cairo_rectangle(cr, x, y + line.y(), 2, line.height());
    cairo_fill(cr);
}

std::string TextField::shownEnd(size_t count) const {
    // The cap makes the result as long as shownBytes() once everything is taken, which is how the
    // callers' loops know to end.
    return secure_ ? bullets(std::min(count, text_.length())) : text_.str().substr(startOfLast(text_.str(), count));
}

std::string TextField::shownStart(size_t count) const {
    return secure_ ? bullets(std::min(count, text_.length())) : text_.str().substr(0, endOfFirst(text_.str(), count));
}

size_t TextField::shownBytes() const { return secure_ ? bullets(1).size() * text_.length() : text_.str().size(); }

std::string TextField::editingVisibleText() const {
    // Leaves room for the caret behind the text.
    const double room = textRect().width() - 2;
    if (text_.empty()) return "";
    // All of it when its first line fits (a line break ends what is measured); the break is
    // looked for only as far as a first line could fit.
    for (size_t count = kFirstTry; !secure_; count *= 2) {
        std::string start = shownStart(count);
        if (size_t br = start.find_first_of("\r\n"); br != std::string::npos) {
            // The start is a prefix of the text, so br is a valid offset in both.
            if (lineWidth(text_.str().substr(0, br), font_) <= room) return text_.str();
            break;
        }
        if (start.size() == text_.str().size() || lineWidth(start, font_) > room) break;
    }
    // Else the longest end that fits, found among ends twice as long as the last that fit.
    for (size_t count = kFirstTry;; count *= 2) {
        std::string end = shownEnd(count);
        if (lineWidth(end, font_) > room) return longestEndThatFits(end, font_, room);
        if (end.size() == shownBytes()) return end;
    }
}

std::string TextField::startAtRest(double width) const {
    for (size_t count = kFirstTry;; count *= 2) {
        std::string start = shownStart(count);
        if (start.size() == shownBytes()) return start;
        // Bullets hold no break, so a secure text does not reach this branch, which returns the
        // real characters.
        if (size_t br = start.find_first_of("\r\n"); br != std::string::npos) {
            // The first paragraph and its break: the layout keeps its first line, as the whole's.
            size_t end = br + 1 + (text_.str().compare(br, 2, "\r\n") == 0 ? 1 : 0);
            // The \n of a \r\n may lie just beyond the measured start, so it is looked for in the
            // whole text: "ab\r\ncd" ends at 4, "ab\ncd" at 3.
            return text_.str().substr(0, end);
        }
        // More than fits is returned on purpose: the layout must see text running over to truncate
        // it.
        if (lineWidth(start, font_) > width) return shownStart(count * 2);
    }
}

void TextField::touchesEnded(const Touch& t) {
    Control::touchesEnded(t);
    // Editing starts when the finger lifts, and only if it is still inside the field.
    if (isEnabled() && bounds().contains(t.locationIn(this))) becomeFirstResponder();
}

namespace {
std::optional<Color>& sharedTint() {
    // One value shared by the whole program and created at first use; while it is empty,
    // appearanceTintColor() gives system blue.
    static std::optional<Color> tint;
    return tint;
}
}  // namespace

void TextField::setAppearanceTintColor(std::optional<Color> color) { sharedTint() = color; }

Color TextField::appearanceTintColor() { return sharedTint().value_or(Color::systemBlue()); }

void TextField::addDrawnState(DrawnState& s) const {
    Control::addDrawnState(s);
    // These are the settings behind the look; the text's own share is given by addDisplayedText().
    s.add(placeholder_), s.add(font_), s.add(textColor_), s.add(int(alignment_)), s.add(secure_), s.add(int(border_));
    s.add(editing_), s.add(marked_.has_value()), s.add(placeholderColor), s.add(tintColor());
    s.add(int(contentVerticalAlignment()));
}

}  // namespace ui
