/*
 * Makes coupon rows through a replaceable maker and supplies the fallback row, a label that
 * remembers the choice given to it.
 */
#include "promotion/top/StickyPostCouponRow.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <mutex>

namespace {
// A function-local static is built on first use, so a maker can be installed even during static
// initialisation, whatever the order of files.
StickyPostCouponRow::Maker& stickyPostCouponMaker() {
    static StickyPostCouponRow::Maker maker;
    return maker;
}
}  // namespace

void StickyPostCouponRow::setMaker(Maker maker) { stickyPostCouponMaker() = std::move(maker); }

std::shared_ptr<StickyPostCouponRow> StickyPostCouponRow::make(const StickyPostCouponRequest& request,
                                                               std::function<void()> chosen) {
    // An empty maker tests false, so installing an empty one brings back the local row for rows
    // made later.
    if (auto& maker = stickyPostCouponMaker()) return maker(request, std::move(chosen));
    return std::make_shared<StickyPostLocalCouponRow>(request, std::move(chosen));
}

StickyPostLocalCouponRow::StickyPostLocalCouponRow(StickyPostCouponRequest request, std::function<void()> chosen)
    : request_(std::move(request)), chosen_(std::move(chosen)) {
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, ui::Screen::main().size().width, 40});
    label->setBackgroundColor(ui::Color::whiteColor());
    label->setFont(FontAdditions::imSmallLevelOneFont());
    label->setTextColor(ColorAdditions::imGrayColor());
    view_ = label;
}

std::shared_ptr<ui::View> StickyPostLocalCouponRow::rowView() { return view_; }

void StickyPostLocalCouponRow::setSelectCouponDesc(const std::string& text) {
    desc_ = text;
    // The cast holds because the constructor stores a Label in `view_`. The two leading spaces are
    // for display only; `desc_` stays without them.
    std::static_pointer_cast<ui::Label>(view_)->setText("  " + text);
}

void StickyPostLocalCouponRow::choose(const std::string& codes, int64_t total, size_t count) {
    codes_ = codes;
    total_ = total;
    count_ = count;
    // Runs last so that the callback reads the new values: after `choose("A,B", 1500, 2)` it sees
    // a total of 1500 and a count of 2.
    if (chosen_) chosen_();
}
