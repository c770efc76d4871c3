#pragma once

#include "foundation/ValueFwd.h"
#include "ui/Control.h"
#include "ui/TableView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class JobSearchJobModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

// The job choice panel that the resume search screen and the resume detail's job list bar
// show: a dimmed layer over the content area holding a card with the jobs (a radio mark on
// each, the first one chosen), a last row that leads to publishing a new job, and a confirm
// button. The panel answers its own table; its owner hears the outcome through the blocks.
class JobSearchJobListView : public ui::Control, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 40;
    static constexpr double kTitleHeight = 50;
    static constexpr double kButtonHeight = 50;
    // The navigation bar with the status bar above it.
    static constexpr double kNavigationBarHeight = 64;
    static constexpr const char* kTitle = "请选择发送给Ta的职位！";

    struct Options {
        // The row confirm sends until a filling with jobs chooses the first (0 or -1).
        int64_t selectedIndex = 0;
        bool shadow = true;
    };
    static std::shared_ptr<JobSearchJobListView> create(Options options);
    std::string typeName() const override { return "JobSearchJobListView"; }

    std::vector<std::shared_ptr<JobSearchJobModel>> jobListData;
    int64_t selectedIndex = 0;
    std::shared_ptr<ui::View> cardView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::TableView> jobListView;
    std::shared_ptr<ui::View> titleLine;
    std::shared_ptr<ui::Button> submitButton;

    // A tap on a row runs only when this answers false (the guest's login prompt).
    std::function<bool()> needLogin;
    // Confirm with a valid row: the row's job id (none on the publishing row). The panel
    // closes after the block.
    std::function<void(std::optional<int64_t> jobid)> onSubmit;
    // The publishing row was tapped; the panel closes after the block.
    std::function<void()> onPublish;

    // The rows of the server's job dictionaries (each selectable, the first chosen and
    // selectedIndex 0 when there is one) and the publishing row after them.
    void fillWithJobs(const fd::Value& jobs);
    // Adds the panel to `host` when it is not there, lays it out for the current rows over the
    // screen's width and height less the navigation bar (the content area), and shows it.
    void showInView(ui::View& host);
    void closeJobListView();
    void submitButtonClickHandler();
    // A line of the given size at the given point, in the separator colour.
    static void createdJobListSeparatedLine(ui::View& view, ui::Size size, ui::Point point);

    // Table.
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    explicit JobSearchJobListView(Options options);
    ~JobSearchJobListView() override;

private:
    void build();
    void layoutCard();
    Options options_;
};
