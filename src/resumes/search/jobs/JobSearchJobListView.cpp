/*
 * Builds and runs a modal panel for picking one of several jobs. create makes the panel and its
 * views hidden; fillWithJobs then turns the reply into rows, and showInView sizes the card from
 * the number of those rows, so filling comes before showing. The table reads its rows from
 * jobListData, and taps write the choice back as selectedIndex plus a mark on the row's model. The
 * confirm button reads selectedIndex to find the job id it hands to onSubmit. Closing just hides
 * the panel, so the same object can be shown again.
 */
#include "resumes/search/jobs/JobSearchJobListView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "base/screen/ViewAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "resumes/search/jobs/JobSearchJobModel.h"
#include "resumes/search/jobs/JobSearchJobTableViewCell.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
// The card keeps the touches that land on it, so only the dimmed layer around it closes.
class JobSearchJobCardView : public ui::View {
public:
    std::string typeName() const override { return "JobSearchJobCardView"; }
    void touchesBegan(const ui::Touch&) override {}
    void touchesMoved(const ui::Touch&) override {}
    void touchesEnded(const ui::Touch&) override {}
    void touchesCancelled(const ui::Touch&) override {}
};
}  // namespace

JobSearchJobListView::JobSearchJobListView(Options options) : selectedIndex(options.selectedIndex), options_(options) {}

JobSearchJobListView::~JobSearchJobListView() = default;

// Building is a separate step because build calls shared_from_this, which works only once
// make_shared has finished and a shared pointer owns the panel. A panel constructed directly has
// no subviews, and layoutCard would then dereference null pointers.
std::shared_ptr<JobSearchJobListView> JobSearchJobListView::create(Options options) {
    auto panel = std::make_shared<JobSearchJobListView>(options);
    panel->build();
    return panel;
}

void JobSearchJobListView::build() {
    setBackgroundColor(ui::Color::black().withAlpha(0.3));
    std::weak_ptr<JobSearchJobListView> weak = std::static_pointer_cast<JobSearchJobListView>(shared_from_this());
    // The handler is stored in the panel itself, so it captures a weak pointer; a strong one would
    // make the panel own itself and never be freed. The submit button's handler below does the
    // same.
    addTarget(
        this, [weak](ui::Control&) { if (auto self = weak.lock()) self->closeJobListView(); }, ui::TouchUpInside);

    cardView = ui::make<JobSearchJobCardView>();
    cardView->setBackgroundColor(ColorAdditions::imWhiteColor());
    ViewAdditions::layerSetCornerRadius(*cardView, 5);
    if (options_.shadow) {
        auto& layer = cardView->layer();
        layer.setShadowOffset(ui::Size(2, 2));
        layer.setShadowRadius(5);
        layer.setShadowOpacity(0.5);
    }
    addSubview(cardView);

    titleLabel = ui::make<ui::Label>();
    titleLabel->setBackgroundColor(ui::Color::clear());
    titleLabel->setText(kTitle);
    titleLabel->setFont(FontAdditions::im36pxFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    cardView->addSubview(titleLabel);

    jobListView = ui::make<ui::TableView>(ui::TableViewStyle::Plain);
    jobListView->separatorStyle = ui::TableViewSeparatorStyle::None;
    // Scrolling can be off because layoutCard makes the table exactly as tall as all its rows.
    jobListView->setScrollEnabled(false);
    jobListView->rowHeight = kRowHeight;
    auto self = std::static_pointer_cast<JobSearchJobListView>(shared_from_this());
    jobListView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    jobListView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    cardView->addSubview(jobListView);
    // The line starts with width 0 since the card has no size yet; layoutCard gives it the card's
    // width.
    createdJobListSeparatedLine(*cardView, ui::Size(0, 0.5), ui::Point(0, kTitleHeight - 0.5));
    // The helper returns nothing, so the line is picked up as the card's last subview. This has to
    // stay directly after the call, before another view is added.
    titleLine = cardView->subviews().back();

    submitButton = ui::Button::withType(ui::ButtonType::Custom);
    submitButton->setTitle(fd::Bundle::main().localizedString("Confirm"));
    submitButton->setTitleColor(ColorAdditions::imQvOrangeColor());
    submitButton->setTitleColor(ColorAdditions::imWhiteColor(), ui::StateHighlighted);
    submitButton->setBackgroundImage(ImageAdditions::imageFromColor(ColorAdditions::imSepLineColor()),
                                     ui::StateHighlighted);
    submitButton->titleLabel().setFont(ui::Font::boldSystemFont(16));
    submitButton->addTarget(
        this, [weak](ui::Control&) { if (auto self = weak.lock()) self->submitButtonClickHandler(); },
        ui::TouchUpInside);
    cardView->addSubview(submitButton);
    setHidden(true);
}

// Rebuilds the rows from nothing, so an earlier choice is lost when there are jobs. With an empty
// array, or a value that is no array, the publishing row stands alone at index 0 and selectedIndex
// keeps its former value.
void JobSearchJobListView::fillWithJobs(const fd::Value& jobs) {
    jobListData.clear();
    if (jobs.is_array()) {
        for (const auto& job : jobs) {
            auto row = JobSearchJobModel::initWithDictionary(job);
            // Set after the dictionary is read, because "isCanSelected" is also a declared field
            // of the model and this value has to win.
            row->isCanSelected = true;
            // The list is still empty only for the first job, so the test picks that one. It must
            // run before the push_back below.
            if (jobListData.empty()) {
                row->isSelected = true;
                selectedIndex = 0;
            }
            jobListData.push_back(std::move(row));
        }
    }
    // This row has no jobid, and isCanSelected set to false is what tells it apart from a job in
    // the tap handler and in the cell.
    auto publish = std::make_shared<JobSearchJobModel>();
    publish->isCanSelected = false;
    publish->jobname = fd::Bundle::main().localizedString("job_resume_detail_pushresume_publishnew");
    jobListData.push_back(std::move(publish));
}

void JobSearchJobListView::showInView(ui::View& host) {
    // A panel already in this host stays where it is, while one that sits in another view is moved
    // over. Either way it is brought to the front below, above views added since.
    if (superview() != &host) {
        removeFromSuperview();
        host.addSubview(shared_from_this());
    }
    const ui::Size screen = ui::Screen::main().size();
    setFrame(ui::Rect(0, 0, screen.width, screen.height - kNavigationBarHeight));
    // Must follow setFrame, as the card is placed from the panel's own bounds.
    layoutCard();
    host.bringSubviewToFront(this);
    setHidden(false);
}

// Stacks title, rows and button without gaps and lets the card grow by 40 points a row. With a
// panel of 375 by 603 and three rows, the card is 300 wide and 3 * 40 + 50 + 50 = 220 high, at x =
// 37.5 and y = (603 - 64 - 220) / 2 = 159.5, which is 32 points above the exact middle.
void JobSearchJobListView::layoutCard() {
    const double rows = static_cast<double>(jobListData.size());
    const double width = static_cast<float>(bounds().width() * 0.8);
    const double height = rows * kRowHeight + kTitleHeight + kButtonHeight;
    cardView->setFrame(ui::Rect((bounds().width() - width) / 2,
                                (bounds().height() - kNavigationBarHeight - height) / 2, width, height));
    titleLabel->setFrame(ui::Rect(0, 0, width, kTitleHeight));
    jobListView->setFrame(ui::Rect(0, kTitleHeight, width, rows * kRowHeight));
    submitButton->setFrame(ui::Rect(0, kTitleHeight + rows * kRowHeight, width, kButtonHeight));
    titleLine->setFrame(ui::Rect(0, kTitleHeight - 0.5, width, 0.5));
}

void JobSearchJobListView::createdJobListSeparatedLine(ui::View& view, ui::Size size, ui::Point point) {
    auto line = ui::make<ui::View>(ui::Rect(point.x, point.y, size.width, size.height));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    view.addSubview(line);
}

void JobSearchJobListView::closeJobListView() { setHidden(true); }

void JobSearchJobListView::submitButtonClickHandler() {
    // Covers a starting index of -1 and a panel that was never filled; in both cases nothing is
    // sent and the panel stays open.
    if (selectedIndex < 0 || selectedIndex >= static_cast<int64_t>(jobListData.size())) return;
    // The shared pointer is copied, so the row stays alive even if the block refills jobListData.
    auto row = jobListData[static_cast<size_t>(selectedIndex)];
    if (onSubmit) onSubmit(row->jobid);
    closeJobListView();
}

int JobSearchJobListView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(jobListData.size()); }

std::shared_ptr<ui::TableViewCell> JobSearchJobListView::cellForRowAtIndexPath(ui::TableView& table,
                                                                                ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobSearchJobTableViewCell>(
        table.dequeueReusableCellWithIdentifier(JobSearchJobTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = JobSearchJobTableViewCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle::Default,
                                                                       JobSearchJobTableViewCell::kReuseIdentifier);
    // A reused cell still shows its former row, so initData has to overwrite its contents here.
    if (path.row >= 0 && path.row < static_cast<int>(jobListData.size())) cell->initData(jobListData[path.row]);
    return cell;
}

void JobSearchJobListView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    // Asked before anything changes: when it answers true, the tap leaves the choice and the marks
    // as they were.
    if (needLogin && needLogin()) return;
    if (path.row < 0 || path.row >= static_cast<int>(jobListData.size())) return;
    selectedIndex = path.row;
    auto& row = jobListData[static_cast<size_t>(path.row)];
    if (row->isCanSelected) {
        // The old mark is cleared before the new one is set; the other way round, the loop could
        // clear the row just tapped. With row 0 marked and row 2 tapped, the loop clears row 0 and
        // stops, then row 2 gets the mark.
        for (auto& other : jobListData) {
            if (other->isSelected) {
                other->isSelected = false;
                break;
            }
        }
        row->isSelected = true;
        // Marks live in the models, so the cells have to be filled again to show the change.
        table.reloadData();
        return;
    }
    if (onPublish) onPublish();
    closeJobListView();
}
