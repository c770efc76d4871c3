/*
 * Builds a settings table whose row holds one switch, between a header with the user's name and
 * circle and a footer with a hint. Loading the view reads the stored identity and switch state
 * first, and the table's later requests for cells and headers draw on them. A flip of the switch
 * goes the other way: it is stored, then announced by a notification.
 */
#include "circle/screens/JobSettingMyCircleViewController.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "circle/manage/JobCircleManage.h"
#include "circle/support/CircleLayout.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

// The screen has to be owned by a shared_ptr, because viewDidLoad and the cell method call
// shared_from_this().
std::shared_ptr<JobSettingMyCircleViewController> JobSettingMyCircleViewController::init() {
    auto screen = std::make_shared<JobSettingMyCircleViewController>();
    screen->setTitle("我的圈子");
    return screen;
}

void JobSettingMyCircleViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // Both stored values are read before the table exists, so they are in place when it asks for
    // its header and cell.
    model = JobCircleManage::getMyJobCircleData();
    const auto stored = JobCircleManage::getMyJobCircleSwitch();
    // With nothing stored the switch starts as off.
    isSwitch = stored && ValueReading::textBoolValue(*stored);
    const double w = CircleLayout::screenWidth();
    // On a screen 568 points high the table gets 568 - 64 - 20 = 484 points. Header, row and
    // footer need 82 + 50 + 35 = 167, so it can do without scrolling.
    tableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, w, ui::Screen::main().size().height - 64 - 20},
                                                ui::TableViewStyle::Plain);
    tableView->setScrollEnabled(false);
    tableView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    tableView->separatorColor = ColorAdditions::imSepLineColor();
    auto self = std::static_pointer_cast<JobSettingMyCircleViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

std::shared_ptr<ui::TableViewCell> JobSettingMyCircleViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                           ui::IndexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("JobCircleCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "JobCircleCell");
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->textLabel().setText("圈子开关");
    cell->textLabel().setFont(ui::Font::systemFont(14));
    cell->textLabel().setTextColor(ColorAdditions::imNmlFontColor());
    // The switch is made once and kept, so asking for the cell again keeps its current position. A
    // new one would fall back to isSwitch, which switchChanged does not update.
    if (!switch_) {
        switch_ = std::make_shared<ui::Switch>(ui::Point{CircleLayout::screenWidth() - 65, 10});
        switch_->setTag(1001);
        // The state is set before the handler is added, so this first value cannot reach
        // switchChanged.
        switch_->setOn(isSwitch);
        switch_->setAccessibilityLabel("circle_switch");
        std::weak_ptr<JobSettingMyCircleViewController> weak =
            std::static_pointer_cast<JobSettingMyCircleViewController>(shared_from_this());
        // The screen owns the switch and the switch holds this handler, so a strong pointer here
        // would keep both alive for good.
        switch_->addTarget(this, [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->switchChanged(static_cast<ui::Switch&>(sender));
        }, ui::ValueChanged);
    }
    cell->contentView().addSubview(switch_);
    return cell;
}

void JobSettingMyCircleViewController::switchChanged(ui::Switch& sender) {
    const bool on = sender.isOn();
    // Storing comes before posting, so an observer that reads the setting back finds the new
    // state.
    JobCircleManage::setMyJobCircleSwitch(on);
    fd::NotificationCenter::defaultCenter().post(kSwitchChanged, nullptr, fd::Value(on ? "1" : "0"));
}

// The white area is 72 points high in a header of 82, which leaves a 10-point strip of background
// below it.
std::shared_ptr<ui::View> JobSettingMyCircleViewController::viewForHeaderInSection(ui::TableView&, int) {
    const double w = CircleLayout::screenWidth();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, 82});
    header->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    auto area = std::make_shared<ui::View>(ui::Rect{0, 0, w, 72});
    area->setBackgroundColor(ui::Color::whiteColor());
    auto label = std::make_shared<ui::Label>();
    label->setFrame({15, 0, w - 30, 72});
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(ColorAdditions::imNmlFontColor());
    // A missing model or field gives an empty text, so the captions still show with nothing after
    // them.
    const std::string name = model && model->name ? *model->name : "";
    const std::string circle = model && model->circlename ? *model->circlename : "";
    label->setText("你的匿称：" + name + "\n已加入的圈子：" + circle);
    area->addSubview(label);
    header->addSubview(area);
    return header;
}

std::shared_ptr<ui::View> JobSettingMyCircleViewController::viewForFooterInSection(ui::TableView&, int) {
    const double w = CircleLayout::screenWidth();
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, w, 35});
    footer->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#edeff1", 1));
    auto label = std::make_shared<ui::Label>();
    label->setFrame({15, 0, w - 30, 35});
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(ColorAdditions::imGrayFontColor());
    label->setText("关闭圈子，你将收不到同行状态。");
    footer->addSubview(label);
    return footer;
}
