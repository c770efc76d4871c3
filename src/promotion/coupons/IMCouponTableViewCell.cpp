/*
 * Draws one coupon as a table row with a tick circle, three lines of text and the value. Building,
 * filling and placing are separate steps: init creates the subviews without frames, setCouponData
 * writes texts and colours, and layoutSubviews computes the frames from the current width. Filling
 * asks for a new layout because the limit line is split according to its measured text.
 */
#include "promotion/coupons/IMCouponTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "promotion/coupons/IMCouponDataModel.h"
#include "ui/Label.h"

namespace {
constexpr double kTickSide = 20, kLineHeight = 20, kValueWidth = 80;

std::shared_ptr<ui::Label> line(double size) {
    auto label = ui::make<ui::Label>();
    label->setFont(ui::Font::systemFont(size));
    return label;
}
}  // namespace

IMCouponTableViewCell::IMCouponTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {}

std::shared_ptr<IMCouponTableViewCell> IMCouponTableViewCell::init() {
    auto cell = ui::make<IMCouponTableViewCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;  // the tick circle shows the choice
    cell->tickView = ui::make<ui::View>();
    // A radius of half the side turns the square view into a circle.
    cell->tickView->layer().setCornerRadius(kTickSide / 2);
    cell->tickView->layer().setBorderWidth(1);
    cell->couponCodeLabel = line(14);
    cell->couponOverdueTimeLabel = line(13);
    cell->couponLimmitLabel = line(13);
    cell->couponLimmitDescLabel = line(13);
    cell->couponLimmitDescLabel->setTextColor(ui::Color::rgba(1, 0, 0));
    cell->couponOverdueTimeLabel->setTextColor(ColorAdditions::imGrayFontColor());
    cell->couponLimmitLabel->setTextColor(ColorAdditions::imGrayFontColor());
    cell->parValueLabel = ui::make<ui::Label>();
    cell->parValueLabel->setFont(FontAdditions::imBigFont());
    cell->parValueLabel->setTextColor(ColorAdditions::imYellowFontColor());
    cell->parValueLabel->setTextAlignment(ui::TextAlignment::Right);
    // The casts give the list a single element type, and shared_from_this recovers the owning
    // pointer that addSubview is given.
    for (auto* v : {static_cast<ui::View*>(cell->tickView.get()), static_cast<ui::View*>(cell->couponCodeLabel.get()),
                    static_cast<ui::View*>(cell->couponOverdueTimeLabel.get()),
                    static_cast<ui::View*>(cell->couponLimmitLabel.get()),
                    static_cast<ui::View*>(cell->couponLimmitDescLabel.get()),
                    static_cast<ui::View*>(cell->parValueLabel.get())})
        cell->contentView().addSubview(v->shared_from_this());
    return cell;
}

// Copies the coupon's state into the views at the time of the call, so a later change of selected
// shows only after another call. The cell holds the coupon weakly, so the caller has to keep it
// alive. A null coupon clears that link and leaves the texts and colours as they were.
void IMCouponTableViewCell::setCouponData(const std::shared_ptr<IMCouponDataModel>& coupon) {
    couponData = coupon;
    if (!coupon) return;
    auto& bundle = fd::Bundle::main();
    couponCodeLabel->setText(bundle.localizedString("business_coupon_cell_password") + coupon->couponCode.value_or(""));
    couponOverdueTimeLabel->setText(bundle.localizedString("business_coupon_cell_overduetime") + coupon->overdueTimeStr);
    couponLimmitLabel->setText(bundle.localizedString("business_coupon_cell_limmit"));
    couponLimmitDescLabel->setText(coupon->limit.value_or(""));
    // Integer division drops the part below one yuan: 1250 shows as 12.
    parValueLabel->setText(std::to_string(coupon->parValue / 100) + "元");
    const ui::Color tint = ColorAdditions::imYellowFontColor();
    tickView->layer().setBorderColor(coupon->selected ? tint : ColorAdditions::imGrayFontColor());
    // An unticked circle gets no fill at all, leaving just its grey border.
    tickView->setBackgroundColor(coupon->selected ? std::optional<ui::Color>(tint) : std::nullopt);
    setNeedsLayout();
}

// The three text lines start at 10, 30 and 50 and are 20 high, so the row needs at least 70 points
// to show them all. The circle and the value are centred on whatever height the row has.
void IMCouponTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView().bounds();
    tickView->setFrame(ui::Rect((kTickWidth - kTickSide) / 2, (b.height() - kTickSide) / 2, kTickSide, kTickSide));
    // The text column lies between the tick area and the value. At a width of 320 it is 320 - 38 -
    // 80 - 10 = 192 wide and ends at 230, exactly where the value label begins.
    const double x = kTickWidth, textWidth = b.width() - x - kValueWidth - 10;
    couponCodeLabel->setFrame(ui::Rect(x, 10, textWidth, kLineHeight));
    couponOverdueTimeLabel->setFrame(ui::Rect(x, 30, textWidth, kLineHeight));
    // The caption takes its natural width and the limit text gets the rest of the line: with a 60
    // wide caption and a 192 wide column, the limit starts at 98 and is 132 wide.
    const double limitWidth = couponLimmitLabel->sizeThatFits(ui::Size(textWidth, kLineHeight)).width;
    couponLimmitLabel->setFrame(ui::Rect(x, 50, limitWidth, kLineHeight));
    couponLimmitDescLabel->setFrame(ui::Rect(x + limitWidth, 50, textWidth - limitWidth, kLineHeight));
    parValueLabel->setFrame(ui::Rect(b.width() - 10 - kValueWidth, (b.height() - kLineHeight) / 2, kValueWidth, kLineHeight));
}
