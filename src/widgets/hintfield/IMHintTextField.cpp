/*
 * Builds captioned text inputs, either a single row or a box of several, from the same small
 * styling helpers. The subviews are created once in the constructors, and later calls just set
 * texts or frames. In the group the row number indexes parallel arrays of captions, dividers and
 * fields, so their lengths must stay equal to nCount_. The group's layout goes through the main
 * queue to resetViews, which places the rows.
 */
#include "widgets/hintfield/IMHintTextField.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/MainQueue.h"

namespace {

const ui::Color kDarkText = ui::Color::black();  // the platform's dark text colour

void styleBox(ui::View& v) {
    v.setBackgroundColor(ui::Color::whiteColor());
    v.layer().setBorderColor(ColorAdditions::imSepLineColor());
    v.layer().setBorderWidth(0.5);
    v.layer().setCornerRadius(5);
    v.setClipsToBounds(true);
}

std::shared_ptr<ui::Label> makeCaption() {
    auto l = ui::make<ui::Label>();
    l->setTextAlignment(ui::TextAlignment::Right);
    l->setFont(ui::Font::systemFont(16));
    l->setTextColor(kDarkText);
    return l;
}

std::shared_ptr<ui::View> makeLine() {
    auto v = ui::make<ui::View>();
    v->setBackgroundColor(ColorAdditions::imSepLineColor());
    return v;
}

std::shared_ptr<ui::TextField> makeInput() {
    auto f = ui::make<ui::TextField>();
    f->setTextAlignment(ui::TextAlignment::Left);
    f->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    f->setFont(ui::Font::systemFont(16));
    f->setTextColor(kDarkText);
    return f;
}

}  // namespace

IMHintTextField::IMHintTextField(const ui::Rect& frame) : ui::View(frame) {
    styleBox(*this);
    hintLab = makeCaption();
    lineView = makeLine();
    inputText = makeInput();
    addSubview(hintLab);
    addSubview(lineView);
    addSubview(inputText);
}

void IMHintTextField::setHintText(std::string text) {
    hintText_ = std::move(text);
    hintLab->setText(hintText_);
}

void IMHintTextField::setPlaceHolder(std::string text) {
    placeHolder_ = std::move(text);
    inputText->setPlaceholder(placeHolder_);
}

void IMHintTextField::layoutSubviews() {
    double W = bounds().width(), H = bounds().height();
    hintLab->setFrame(ui::Rect(5, 0, 65, H));
    // The divider takes the middle half of the height: for H = 44 it starts at 11 and is 22 tall.
    lineView->setFrame(ui::Rect(75, H / 4, 0.5, H / 2));
    inputText->setFrame(ui::Rect(80, 0, W - 80, H));
}

// ---- group

IMHintTextFieldGroup::IMHintTextFieldGroup(int count, const ui::Rect& frame) : ui::View(frame), nCount_(count) {
    styleBox(*this);
    for (int i = 0; i < nCount_; ++i) {
        // Lines go between rows, so three rows get two lines and a single row gets none.
        if (i < nCount_ - 1) {
            auto line = makeLine();
            addSubview(line);
            lineViewAry.push_back(line);
        }
        auto field = makeInput();
        addSubview(field);
        textFieldAry_.push_back(field);
        auto caption = makeCaption();
        addSubview(caption);
        labAry.push_back(caption);
        auto divider = makeLine();
        addSubview(divider);
        vLineViewAry.push_back(divider);
    }
}

void IMHintTextFieldGroup::applyToRows(const std::vector<std::string>& texts,
                                       const std::function<void(int, const std::string&)>& apply) const {
    // All or nothing: two texts for three rows change no row, while a fourth text is ignored.
    if (nCount_ <= 0 || static_cast<int>(texts.size()) < nCount_) return;
    for (int i = 0; i < nCount_; ++i) apply(i, texts[i]);
}

void IMHintTextFieldGroup::setHintTextAry(const std::vector<std::string>& texts) {
    // Kept even when applyToRows rejects the list, so hintTextAry can differ from what the rows
    // show.
    hintTextAry_ = texts;
    applyToRows(texts, [this](int i, const std::string& t) { labAry[i]->setText(t); });
}

void IMHintTextFieldGroup::setPlaceHolderAry(const std::vector<std::string>& texts) {
    placeHolderAry_ = texts;
    applyToRows(texts, [this](int i, const std::string& t) { textFieldAry_[i]->setPlaceholder(t); });
}

void IMHintTextFieldGroup::layoutSubviews() {
    // Weak because the box can be gone by the time the queue runs the block. The bounds are read
    // in resetViews at that moment, not at this call.
    std::weak_ptr<ui::View> weak = sharedSelf();
    fd::dispatchMain([weak] {
        if (auto self = weak.lock()) static_cast<IMHintTextFieldGroup&>(*self).resetViews();
    });
}

void IMHintTextFieldGroup::resetViews() {
    // Also guards the division by nCount_ below.
    if (nCount_ < 1) return;
    double W = bounds().width(), H = bounds().height();
    // Rows share the height equally: 132 for three rows gives 44 each, so row 1 starts at 44 with
    // its divider from 55 to 77.
    double c = H / nCount_;
    for (int r = 0; r < nCount_; ++r) {
        double top = r * c;
        labAry[r]->setFrame(ui::Rect(5, top, 65, c));
        vLineViewAry[r]->setFrame(ui::Rect(75, top + c / 4, 0.5, c / 2));
        textFieldAry_[r]->setFrame(ui::Rect(80.5, top, W - 80, c));
        if (r < nCount_ - 1) lineViewAry[r]->setFrame(ui::Rect(0, r == 0 ? c - 1 : (r + 1) * c, W, 0.5));
    }
}
