/*
 * Provides two views to show in place of an empty list. The first creates its subviews on demand
 * and fills them in one call that can be repeated with other text, while a tap on the view goes to
 * a weakly held delegate. The second builds its labels in the constructor, the longer constructor
 * adding a detail label to what the shorter one made. Its setters change the texts afterwards
 * without laying anything out again.
 */
#include "widgets/placeholder/JobNoDataView.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cctype>

namespace {

// Rejects titles that are really a printed null. "NULL" fails through the lower-cased comparison,
// while "(null)" is matched only in exactly that spelling.
bool isRealTitle(const std::optional<std::string>& t) {
    if (!t || t->empty() || *t == "(null)") return false;
    std::string lower = *t;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // the bytes of non-ASCII titles can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower != "null";
}

}  // namespace

JobNoDataView::JobNoDataView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    oneTapRecognizer_ = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tap(); });
    addGestureRecognizer(oneTapRecognizer_);
}

// The recognizer's callback holds a bare this, so it is taken off the view before the view is
// gone.
JobNoDataView::~JobNoDataView() { removeGestureRecognizer(oneTapRecognizer_.get()); }

ui::View& JobNoDataView::backView() {
    if (!backView_) backView_ = ui::make<ui::View>();
    return *backView_;
}

ui::ImageView& JobNoDataView::imageView() {
    if (!imageView_) imageView_ = ui::make<ui::ImageView>();
    return *imageView_;
}

ui::Label& JobNoDataView::textLab() {
    if (!textLab_) textLab_ = ui::make<ui::Label>();
    return *textLab_;
}

// Creating the button here is also what makes hasButton true, so call this only when a button is
// wanted.
ui::Button& JobNoDataView::button() {
    if (!button_) button_ = ButtonAdditions::imButtonWithYellowColor();
    return *button_;
}

void JobNoDataView::tap() {
    if (auto d = delegate.lock()) d->jobNoDataClick();
}

// The subviews are reused from call to call: each is framed and styled again, but added only if it
// is not yet in its parent. The getters must run before the matching pointer members are used,
// because they create the objects.
void JobNoDataView::showNoDataViewWithStrTextBtnTargetSelector(const std::string& text,
                                                               const std::optional<std::string>& buttonTitle,
                                                               std::function<void()> action) {
    setHidden(false);
    double H = bounds().height();
    double S = ui::Screen::main().bounds().width();
    backView().setFrame(ui::Rect(0, (H - 260) / 2, S, 260));
    backView().setBackgroundColor(ui::Color::whiteColor());
    if (backView_->superview() != this) addSubview(backView_);

    auto image = ui::Image::named("nodata_placeholder");
    // A missing image counts as 0 x 0, which moves the text up to y 10 instead of failing.
    ui::Size is = image ? image->size() : ui::Size{};
    imageView().setImage(image);
    imageView().setBackgroundColor(ui::Color::clear());
    imageView().setFrame(ui::Rect((S - is.width) / 2, 0, is.width, is.height));
    if (imageView_->superview() != backView_.get()) backView_->addSubview(imageView_);

    textLab().setFrame(ui::Rect((S - 290) / 2, is.height + 10, 290, 60));
    textLab().setNumberOfLines(0);
    textLab().setTextColor(ColorAdditions::imMidLightGrayColor());
    textLab().setFont(ui::Font::systemFont(15));
    textLab().setTextAlignment(ui::TextAlignment::Center);
    textLab().setText(text);
    if (textLab_->superview() != backView_.get()) backView_->addSubview(textLab_);

    // Both a real title and a callable action are needed, which also makes the dereference of
    // buttonTitle below valid.
    if (isRealTitle(buttonTitle) && action) {
        backView().setFrame(ui::Rect(0, (H - 260) / 2, S, 260));
        button().setFrame(ui::Rect((S - 290) / 2, is.height + 80, 290, 40));
        button().setTitle(*buttonTitle);
        button().titleLabel().setFont(ui::Font::systemFont(18));
        // Dropping the earlier target first keeps actions from piling up when the view is shown
        // repeatedly; a tap then runs just the latest one.
        button().removeTarget(this);
        button().addTarget(this, [action = std::move(action)](ui::Control&) { action(); }, ui::TouchUpInside);
        if (button_->superview() != backView_.get()) backView_->addSubview(button_);
    } else {
        // The block is 50 shorter here, so centring moves it down by 25: in a view 600 high the
        // top is 195 rather than 170.
        backView().setFrame(ui::Rect(0, (H - 210) / 2, S, 210));
    }
}

// ---- warning view

IMWarnMessageView::IMWarnMessageView(const ui::Rect& frame, const std::string& title) : ui::View(frame) {
    double W = frame.width(), H = frame.height();
    // The title's bottom edge lies on the vertical middle, H / 2, which is where the detail label
    // of the other constructor begins.
    titleLab = ui::make<ui::Label>(ui::Rect(15, H / 2 - 30, W - 30, 30));
    titleLab->setBackgroundColor(ui::Color::clear());
    titleLab->setFont(ui::Font::systemFont(15));
    titleLab->setTextAlignment(ui::TextAlignment::Center);
    titleLab->setTextColor(ColorAdditions::imBrownFontColor());
    titleLab->setText(title);
    addSubview(titleLab);
}

IMWarnMessageView::IMWarnMessageView(const ui::Rect& frame, const std::string& title, const std::string& detail)
    : IMWarnMessageView(frame, title) {
    double W = frame.width(), H = frame.height();
    double S = ui::Screen::main().bounds().width();
    ui::Font font = ui::Font::systemFont(14);
    // Measured with the same font and wrap mode that the label receives below, so that the height
    // suits the wrapped lines.
    double h = StringSizeAdditions::imSizeWithFontConstrainedToSizeLineBreakMode(detail, font, {S - 30, ui::kUnbounded},
                                                                                 ui::LineBreakMode::WordWrap)
                   .height;
    detailLab = ui::make<ui::Label>(ui::Rect(15, H / 2, W - 30, h));
    detailLab->setText(detail);
    detailLab->setBackgroundColor(ui::Color::clear());
    detailLab->setFont(font);
    detailLab->setLineBreakMode(ui::LineBreakMode::WordWrap);
    detailLab->setNumberOfLines(0);
    detailLab->setTextColor(ui::Color::gray());
    detailLab->setTextAlignment(ui::TextAlignment::Left);
    addSubview(detailLab);
}

void IMWarnMessageView::setTitleStr(const std::optional<std::string>& text) {
    // No value means no change; an empty string, by contrast, does replace the title.
    if (!text) return;
    titleStr = text;
    titleLab->setText(*text);
}

void IMWarnMessageView::setDetailStr(const std::optional<std::string>& text) {
    if (!text) return;
    detailStr = text;
    // A view built with a title only has no detail label, so the text is stored but not displayed.
    if (detailLab) detailLab->setText(*text);
}
