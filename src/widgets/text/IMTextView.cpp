/*
 * Keeps a placeholder label in step with the text and stands between the text view and
 * textViewDelegate. adoptDelegate makes the view its own delegate, so editing events arrive here
 * first, adjust the placeholder where needed, and are then passed on. With no textViewDelegate the
 * questions answer true and the notices end here.
 */
#include "widgets/text/IMTextView.h"

#include "base/screen/StringSizeAdditions.h"

#include <algorithm>

std::shared_ptr<IMTextView> IMTextView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<IMTextView>(frame);
    // Adoption needs a shared_ptr that already holds the view, so it follows ui::make and cannot
    // be done in the constructor.
    view->adoptDelegate();
    return view;
}

void IMTextView::adoptDelegate() {
    if (delegateAdopted_) return;
    delegateAdopted_ = true;
    // A delegate set by someone else stays, and the flag remains true, so later calls leave it
    // alone even if it has since gone.
    if (!delegate.expired()) return;
    std::weak_ptr<ui::View> self = weak_from_this();
    if (auto view = self.lock()) delegate = std::static_pointer_cast<IMTextView>(view);
    else delegateAdopted_ = false;  // not held yet: the next chance takes it
}

void IMTextView::willMoveToSuperview(ui::View* newSuperview) {
    ui::TextView::willMoveToSuperview(newSuperview);
    adoptDelegate();
}

bool IMTextView::becomeFirstResponder() {
    // Adoption comes before the base call so that the events of this very editing session already
    // reach this object.
    adoptDelegate();
    return ui::TextView::becomeFirstResponder();
}

IMTextView::IMTextView(const ui::Rect& frame) : ui::TextView(frame) {
    placeholderLabel = ui::make<ui::Label>();
    placeholderLabel->setNumberOfLines(0);
    placeholderLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    setPlaceholderFontSize(13);
    setPlaceholderColor(ui::Color::rgba(0.8, 0.8, 0.8, 0.8));
    addSubview(placeholderLabel);
}

void IMTextView::setPlaceholder(const std::string& text) {
    placeholderLabel->setText(text);
    setNeedsLayout();
}

void IMTextView::setPlaceholderFontSize(double size) {
    placeholderFontSize_ = size;
    // Only the point size changes; the rest of the label's font is kept.
    ui::Font font = placeholderLabel->font();
    font.pointSize = size;
    placeholderLabel->setFont(font);
}

void IMTextView::setFontSize(double size) {
    ui::Font f = font();
    f.pointSize = size;
    ui::TextView::setFont(f);
}

void IMTextView::setText(std::string text) {
    ui::TextView::setText(std::move(text));
    // Text set from code updates the placeholder here, without relying on textViewDidChange.
    updatePlaceholder();
}

void IMTextView::setFont(ui::Font font) {
    ui::TextView::setFont(std::move(font));
    setNeedsLayout();
}

void IMTextView::layoutSubviews() {
    ui::TextView::layoutSubviews();
    // The placeholder is measured against the current bounds, so a new text, font or view size
    // needs a fresh layout. Its width is capped at the view's own width.
    ui::Size size = StringSizeAdditions::imSizeWithFontConstrainedToSizeLineBreakMode(
        placeholder(), placeholderLabel->font(), bounds().size, ui::LineBreakMode::WordWrap);
    placeholderLabel->setFrame({5, 5, std::min(size.width, bounds().width()), size.height});
}

bool IMTextView::textViewShouldBeginEditing(ui::TextView& v) {
    placeholderLabel->setHidden(true);
    auto d = textViewDelegate.lock();
    return d ? d->textViewShouldBeginEditing(v) : true;
}

bool IMTextView::textViewShouldEndEditing(ui::TextView& v) {
    // Hidden since editing began, the placeholder returns here if the text was left empty.
    updatePlaceholder();
    auto d = textViewDelegate.lock();
    return d ? d->textViewShouldEndEditing(v) : true;
}

void IMTextView::textViewDidBeginEditing(ui::TextView& v) {
    if (auto d = textViewDelegate.lock()) d->textViewDidBeginEditing(v);
}

void IMTextView::textViewDidEndEditing(ui::TextView& v) {
    if (auto d = textViewDelegate.lock()) d->textViewDidEndEditing(v);
}

bool IMTextView::shouldChangeText(ui::TextView& v, ui::TextRange range, const std::string& replacement) {
    auto d = textViewDelegate.lock();
    return d ? d->shouldChangeText(v, range, replacement) : true;
}

void IMTextView::textViewDidChange(ui::TextView& v) {
    // Deleting the last character during editing brings the placeholder back at once; typing hides
    // it again.
    updatePlaceholder();
    if (auto d = textViewDelegate.lock()) d->textViewDidChange(v);
}

void IMTextView::textViewDidChangeSelection(ui::TextView& v) {
    if (auto d = textViewDelegate.lock()) d->textViewDidChangeSelection(v);
}

bool IMTextView::shouldInteractWithURLInRange(ui::TextView& v, const std::string& url, ui::TextRange range) {
    auto d = textViewDelegate.lock();
    return d ? d->shouldInteractWithURLInRange(v, url, range) : true;
}

bool IMTextView::shouldInteractWithTextAttachmentInRange(ui::TextView& v, ui::TextRange range) {
    auto d = textViewDelegate.lock();
    return d ? d->shouldInteractWithTextAttachmentInRange(v, range) : true;
}
