/*
 * Drives one delete from start to finish through a table, an alert, a loading view and a hint, to
 * show that these parts work together on one clock. Selecting a row opens the alert, its
 * confirming button starts a one-second timer in place of a request, and the timer removes the
 * draft, reloads the table and shows the hint. The test moves the clock past each stage and looks
 * at what is visible then.
 */
#include "WidgetTest.h"

#include "foundation/Timer.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

// A small screen built the way the app's screens are, driven as a person would: pick a row,
// confirm the alert, wait for the request under the loading view, see the hint.
namespace {
class DraftsScreen : public ui::ViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate {
public:
    std::vector<std::string> drafts{"销售经理", "前台接待", "仓库管理员"};
    std::shared_ptr<ui::TableView> table;
    // Goes up when a hint's completion block runs, which lets the test see that it ran exactly
    // once.
    int hintsDone = 0;

    void viewDidLoad() override {
        setTitle("草稿箱");
        table = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
        // shared_from_this needs the screen to be owned by a shared_ptr already, so it must be
        // created with make_shared as in the test. The casts give the table pointers to the two
        // interfaces that share that ownership.
        auto self = std::static_pointer_cast<DraftsScreen>(shared_from_this());
        table->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
        view()->addSubview(table);
    }
    void viewWillLayoutSubviews() override {
        // Layout may be asked for before viewDidLoad has made the table, hence the check.
        if (table) table->setFrame(view()->bounds());
    }
    int numberOfRowsInSection(ui::TableView&, int) override { return int(drafts.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("draft");
        if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "draft");
        // The text is set on reused cells too, since they still show the row they had before.
        cell->textLabel().setText(drafts[size_t(p.row)]);
        return cell;
    }
    void didSelectRowAtIndexPath(ui::TableView& t, ui::IndexPath p) override {
        t.deselectRowAtIndexPath(p, true);
        // The alert and the timer hold the screen weakly, so neither keeps it alive; each callback
        // locks again and gives up if the screen has gone meanwhile.
        std::weak_ptr<DraftsScreen> weak = std::static_pointer_cast<DraftsScreen>(shared_from_this());
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            "删除", "取消", "", "删除草稿“" + drafts[size_t(p.row)] + "”？", [weak, p](int index, auto) {
                auto self = weak.lock();
                // Index 1 is the deleting button; any other answer leaves the drafts alone.
                if (!self || index != 1) return;
                IMUIUtility::showLoading("");
                // The request takes a second.
                fd::Timer::scheduled(1.0, false, [weak, p](fd::Timer&) {
                    auto s = weak.lock();
                    if (!s) return;
                    IMUIUtility::hideLoading();
                    // The row number dates from the selection, so it is right only while drafts
                    // stays unchanged until the timer fires. The erase comes before the reload
                    // because the table asks for the row count again.
                    s->drafts.erase(s->drafts.begin() + p.row);
                    s->table->reloadData();
                    IMUIUtility::showSucceedHintCompletionBlock("已删除", [weak] {
                        if (auto s2 = weak.lock()) ++s2->hintsDone;
                    });
                });
            });
    }
};
}  // namespace

using ScreenFlowTest = WidgetTest;

TEST_F(ScreenFlowTest, DeleteADraftThroughTheAlertLoadingAndHint) {
    auto screen = std::make_shared<DraftsScreen>();
    auto nav = std::make_shared<ui::NavigationController>(screen);
    window->setRootViewController(nav);
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::isVisible(*ui::drive::findByText(*window, "前台接待")));
    // The first row starts 64 points down, below the status and navigation bars.
    EXPECT_EQ(ui::drive::frameInWindow(*screen->table->cellForRowAtIndexPath({0, 0})).y(), 64);

    ASSERT_TRUE(ui::drive::selectRow(*screen->table, {0, 1}));
    ASSERT_NE(ui::drive::findByText(*window, "删除草稿“前台接待”？"), nullptr);  // shown as the title
    EXPECT_TRUE(ui::drive::tapAlertButton("删除"));
    // Once the alert has gone the loading view must be up, with the request still running.
    ui::drive::advance(ui::AlertView::kDismissDuration);
    ASSERT_NE(IMUIUtility::loadingView(), nullptr);
    EXPECT_TRUE(ui::drive::isVisible(*ui::drive::findByText(*window, "加载中...")));

    ui::drive::advance(1.0);  // the request comes back
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    EXPECT_EQ(ui::drive::findByText(*window, "前台接待"), nullptr);
    EXPECT_TRUE(ui::drive::isVisible(*ui::drive::findByText(*window, "已删除")));
    // The completion block and the removal of the hint are both due only after its display time
    // and its fade.
    ui::drive::advance(IMUIUtility::kHintDuration + ui::ProgressHUD::kFadeDuration);
    EXPECT_EQ(screen->hintsDone, 1);
    EXPECT_EQ(ui::drive::findByText(*window, "已删除"), nullptr);
    EXPECT_EQ(screen->drafts, (std::vector<std::string>{"销售经理", "仓库管理员"}));
}
