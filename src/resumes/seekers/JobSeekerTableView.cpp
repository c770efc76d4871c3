/*
 * Shows a placeholder in the table's header slot while section 0 is empty. Both init methods build
 * warnMsgView and set isShow; from then on reloadData checks the row count again through
 * isShowAlert, which installs or removes the header. The richer placeholder also has a button that
 * leads through chooseSearchViewTab to another tab of the main tab controller. The row count comes
 * from the data source, so that should be set before a placeholder is prepared.
 */
#include "resumes/seekers/JobSeekerTableView.h"

#include "account/IMLoginProxy.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "hub/assistant/JobAssistantListViewController.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "widgets/placeholder/JobNoDataView.h"

namespace {
constexpr size_t kInviteTab = 1;
constexpr int kResumeSearchSegment = 2;
}  // namespace

JobSeekerTableView::JobSeekerTableView(const ui::Rect& frame) : ui::TableView(frame, ui::TableViewStyle::Plain) {}

void JobSeekerTableView::initWithWarnViewWithStr(const std::string& text) {
    isShow = true;
    // Drops the button of an earlier placeholder, so searchButton() returns null while the
    // text-only view is in use.
    searchButton_.reset();
    warnMsgView = std::make_shared<IMWarnMessageView>(bounds(), text);
    isShowAlert();
}

void JobSeekerTableView::initWarnViewWithStrTextBtnTargetSelector(const std::string& text,
                                                                   const std::string& buttonTitle, const void*,
                                                                   std::function<void()>) {
    isShow = true;
    const ui::Rect area = bounds();
    warnMsgView = std::make_shared<IMWarnMessageView>(area, "");
    const double width = ui::Screen::main().size().width;
    // Centres a block 260 high: in a table 500 high it starts at (500 - 260) / 2 = 120. Horizontal
    // positions come from the screen width, not from the table's own.
    auto container = ui::make<ui::View>(ui::Rect(0, (area.height() - 260) / 2, width, 260));
    container->setBackgroundColor(ui::Color::clear());
    warnMsgView->addSubview(container);

    auto picture = ui::Image::named("nodata_placeholder");
    // A picture that isn't found counts as 0 by 0: the label then moves up to y = 10, while the
    // button stays at 200.
    const ui::Size size = picture ? picture->size() : ui::Size(0, 0);
    auto pictureView = ui::make<ui::ImageView>(ui::Rect((width - size.width) / 2, 0, size.width, size.height));
    pictureView->setImage(picture);
    container->addSubview(pictureView);

    auto label = ui::make<ui::Label>(ui::Rect((width - 290) / 2, size.height + 10, 290, 60));
    label->setText(text);
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(ColorAdditions::imMidLightGrayColor());
    container->addSubview(label);

    searchButton_ = ButtonAdditions::imButtonWithYellowColor();
    searchButton_->setFrame(ui::Rect((width - 290) / 2, 200, 290, 40));
    searchButton_->setTitle(buttonTitle);
    searchButton_->titleLabel().setFont(ui::Font::systemFont(18));
    auto* self = this;
    // The lambda captures a plain pointer, so the button held in searchButton_ does not keep its
    // own table alive.
    searchButton_->addTarget(
        this, [self](ui::Control&) { self->chooseSearchViewTab(); }, ui::TouchUpInside);
    container->addSubview(searchButton_);
    isShowAlert();
}

void JobSeekerTableView::isShowAlert() {
    if (!warnMsgView) return;
    auto source = dataSource.lock();
    // A data source that is unset or already gone counts as zero rows, so the placeholder shows.
    const int rows = source ? source->numberOfRowsInSection(*this, 0) : 0;
    if (rows == 0) {
        warnMsgView->setHidden(false);
        setTableHeaderView(warnMsgView);
    } else {
        warnMsgView->setHidden(true);
        setTableHeaderView(nullptr);
    }
}

void JobSeekerTableView::reloadData() {
    ui::TableView::reloadData();
    if (isShow) isShowAlert();
}

void JobSeekerTableView::chooseSearchViewTab() {
    auto& login = IMLoginProxy::shareInstance();
    auto tabs = login.mainTabVC ? login.mainTabVC() : nullptr;
    if (!tabs) return;
    const auto& all = tabs->viewControllers();
    if (all.size() <= kInviteTab) return;
    ui::ViewController* root = all[kInviteTab].get();
    // A tab may hold its screen directly or inside a navigation controller; in the second case the
    // segment choice goes to the bottom screen of the stack.
    if (auto* nav = dynamic_cast<ui::NavigationController*>(root); nav && !nav->viewControllers().empty())
        root = nav->viewControllers().front().get();
    // The invite tab lives above this library; the shell installs how its root chooses.
    if (auto& choose = JobAssistantListViewController::chooseSegment()) choose(*root, kResumeSearchSegment);
    // The tab is switched even when no segment chooser is installed.
    tabs->setSelectedIndex(kInviteTab);
}
