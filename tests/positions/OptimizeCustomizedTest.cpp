/*
 * Checks the screen where a user picks which positions to optimise. The model's four lists become
 * one flat run of header, position and footer rows, and ticks, "show all" and the optimise button
 * work on that run. Most tests turn the rows into short strings, look up a row by its current
 * string, tap it and compare the strings again. What is ticked and shown when the button is
 * pressed is then handed to the course screen as one entry per kind.
 */
#include "tests/positions/PositionsFixture.h"

#include "peers/http/publishing/OptimizeService.h"
#include "positions/optimize/course/JobOptimizeCourseViewController.h"
#include "positions/optimize/customized/JobOptimizeCustomizedItemView.h"
#include "positions/optimize/customized/JobOptimizeCustomizedView.h"
#include "positions/optimize/customized/JobOptimizeCustomizedViewCells.h"
#include "positions/optimize/customized/JobOptimizeCustomizedViewController.h"
#include "positions/optimize/views/JobOptimizeTitleItemView.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TextLayout.h"
#include "widgets/layout/HBox.h"
#include "widgets/layout/VBox.h"

namespace {

// n positions of a kind, ids "<type>0<i>" and titles "<name><i>".
std::shared_ptr<JobOptimizePositionList> customizedPositions(const std::string& type, int n, const std::string& name) {
    auto list = std::make_shared<JobOptimizePositionList>();
    for (int i = 1; i <= n; ++i)
        list->push_back(std::make_shared<JobOptimizePositionDataModel>(
            JobOptimizePositionDataModel{type + "0" + std::to_string(i), name + std::to_string(i)}));
    return list;
}

// A row as "H0 刷新职位 ✓", "P1 101 店员1 ✓", "F1 显示全部" (✗ for unticked).
std::string customizedRow(const JobOptimizeCustomizedViewCellData& row) {
    // Anything that is neither header nor footer counts as a position. Just positions print an id,
    // and footers print no mark.
    const char* kind = row.isHeader() ? "H" : row.isFooter() ? "F" : "P";
    std::string line = kind + row.type + " ";
    if (row.isPosition()) line += row.pid + " ";
    line += row.title;
    if (!row.isFooter()) line += row.selected ? " ✓" : " ✗";
    return line;
}

// The banner's items as shown, left to right.
std::vector<std::string> customizedBannerItems(JobOptimizeView& banner) {
    std::vector<std::string> out;
    // Children of other types and hidden items are passed over, so the result holds what a user
    // can read, each as title plus count, for example "刷新职位4".
    for (const auto& child : banner.itemViewBox()->subviews())
        if (auto* item = dynamic_cast<JobOptimizeTitleItemView*>(child.get()); item && !item->isHidden())
            out.push_back(item->titleText() + item->countText());
    return out;
}

}  // namespace

// Supplies the stack, a model with every kind filled, and helpers that find rows by their text and
// touch them.
class OptimizeCustomizedTest : public PositionsTest {
protected:
    void SetUp() override {
        PositionsTest::SetUp();
        service.install(http);
    }

    // The screen pushed on the manager's transparent stack, its figures answered.
    std::shared_ptr<JobOptimizeCustomizedViewController> open(std::shared_ptr<JobOptimizeGlobalDataModel> model) {
        nav = std::make_shared<IMTransparentNavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
        auto screen = std::make_shared<JobOptimizeCustomizedViewController>();
        // The model is set before the push, so it is in place when the screen builds its rows.
        screen->optimizeGlobalDataModel = std::move(model);
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Refresh 3, VIP refresh 4, premium 2, extension 5.
    static std::shared_ptr<JobOptimizeGlobalDataModel> fullModel() {
        // The sizes sit around the limit of three shown positions: 3 and 2 need no footer, 4 and 5
        // do.
        auto model = std::make_shared<JobOptimizeGlobalDataModel>();
        model->setCurrentState(JobOptimizeGlobalDataModel::kChecked);
        model->refreshDataArray = customizedPositions("0", 3, "服务员");
        model->vipRefreshDataArray = customizedPositions("1", 4, "店员");
        model->promotionDataArray = customizedPositions("2", 2, "厨师");
        model->dealyPromotionDataArray = customizedPositions("3", 5, "保安");
        return model;
    }
    static std::vector<std::string> rows(const JobOptimizeCustomizedViewController& screen) {
        std::vector<std::string> out;
        for (const auto& row : screen.dataSource()) out.push_back(customizedRow(*row));
        return out;
    }
    // The tick is part of the text, so a lookup also checks the row's present state. Without a
    // match it returns the number of rows, which is no valid index. Look the index up again before
    // a tap, since expanding a section can move the rows after it.
    static size_t indexOf(const JobOptimizeCustomizedViewController& screen, const std::string& shown) {
        const auto all = rows(screen);
        return size_t(std::find(all.begin(), all.end(), shown) - all.begin());
    }
    // Scrolls the row into view and returns its cell as shown.
    template <class Cell>
    Cell* shownCell(JobOptimizeCustomizedViewController& screen, size_t row) {
        auto& table = *screen.customizedView();
        // Scrolled to first, so that the table has a cell for the row. The result is null when the
        // cell is of another type, and the table keeps ownership of it.
        table.scrollToRowAtIndexPath(ui::IndexPath{0, int(row)}, ui::TableViewScrollPosition::Middle, false);
        ui::drive::settle();
        return dynamic_cast<Cell*>(table.cellForRowAtIndexPath(ui::IndexPath{0, int(row)}));
    }
    bool tapRow(JobOptimizeCustomizedViewController& screen, size_t row) {
        const bool tapped = ui::drive::selectRow(*screen.customizedView(), ui::IndexPath{0, int(row)});
        ui::drive::settle();
        return tapped;
    }
    // Taps the button inside the footer, because selecting the footer's row has no effect. Returns
    // false if the row is not a footer.
    bool tapShowAll(JobOptimizeCustomizedViewController& screen, size_t row) {
        auto* foot = shownCell<JobOptimizeCustomizedViewFoot>(screen, row);
        if (!foot) return false;
        const bool tapped = ui::drive::tap(*foot->allBtn);
        ui::drive::settle();
        return tapped;
    }

    peer::OptimizeService service;
    std::shared_ptr<IMTransparentNavigationController> nav;
};

TEST_F(OptimizeCustomizedTest, EachKindShowsItsHeaderThreePositionsAndShowAll) {
    auto screen = open(fullModel());
    EXPECT_EQ(screen->title(), "定制优化");
    // Seventeen rows in one table section; the kind's digit after the letter tells the groups
    // apart, as both refresh kinds have the same title.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{
                                 "H0 刷新职位 ✓", "P0 001 服务员1 ✓", "P0 002 服务员2 ✓", "P0 003 服务员3 ✓",
                                 "H1 刷新职位 ✓", "P1 101 店员1 ✓", "P1 102 店员2 ✓", "P1 103 店员3 ✓", "F1 显示全部",
                                 "H2 设置精品 ✓", "P2 201 厨师1 ✓", "P2 202 厨师2 ✓",
                                 "H3 精品时限延长 ✓", "P3 301 保安1 ✓", "P3 302 保安2 ✓", "P3 303 保安3 ✓", "F3 显示全部"}));
    const auto& data = screen->dataSource();
    // The two refresh remarks differ in their first character, 你 and 您, so they are checked
    // separately.
    EXPECT_EQ(data[0]->remark, "你最近很关心以下3个职位的应聘简历，但未刷新相应职位");
    EXPECT_EQ(data[0]->rowNum, 3);
    EXPECT_EQ(data[4]->remark, "您最近很关心以下4个职位的应聘简历，但未刷新相应职位");
    EXPECT_EQ(data[9]->remark, "您最近经常查看这些普通职位的应聘简历。设为精品信息，获得更好效果");
    EXPECT_EQ(data[12]->remark, "这些您正在招聘的精品职位快要到期啦！");
    // rowNum is the kind's full number, 5 here, although three positions are listed before the
    // footer.
    EXPECT_EQ(data[12]->rowNum, 5);

    // The banner counts the later refresh kind; yesterday's figures came from the peer.
    auto table = screen->customizedView();
    // With 3 and 4 refresh positions the item shows 4, neither the first number nor the sum of 7.
    EXPECT_EQ(customizedBannerItems(*table->optimizeView()), (std::vector<std::string>{"刷新职位4", "设置精品2", "精品延长5"}));
    EXPECT_EQ(table->viewCountLabel->attributedText()->string(), "● 昨日您的招聘信息被浏览 128 次");
    EXPECT_EQ(table->recordCountLabel->attributedText()->string(), "● 昨日收到应聘简历 6 封");
    ASSERT_EQ(http.requestsTo(peer::OptimizeService::kYesterdayPath).size(), 1u);

    // Header: banner, figures, strip.
    EXPECT_DOUBLE_EQ(table->tableHeaderView()->frame().height(), 130 + 60 + 36);
    EXPECT_EQ(table->countBox->frame(), ui::Rect(0, 130, 320, 60));
    EXPECT_EQ(table->itemView->frame(), ui::Rect(0, 190, 320, 36));
    EXPECT_EQ(table->itemView->titleLabel->text(), "根据您的需求，可以定制优化以下项目");
    EXPECT_EQ(table->itemView->titleLabel->frame().origin, ui::Point(15, 6));

    // Row heights: a header by its remark, a footer 40, a position 43.
    const double measured =
        ui::measureText(data[9]->remark, ui::Font::systemFont(14), ui::Size{320 - 51, 2000}).height + 45;
    EXPECT_DOUBLE_EQ(*screen->heightForRowAtIndexPath(*table, ui::IndexPath{0, 9}), measured);
    EXPECT_GT(measured, 45 + 20);  // two lines
    EXPECT_DOUBLE_EQ(*screen->heightForRowAtIndexPath(*table, ui::IndexPath{0, 8}), 40);
    EXPECT_DOUBLE_EQ(*screen->heightForRowAtIndexPath(*table, ui::IndexPath{0, 1}), 43);

    auto* head = shownCell<JobOptimizeCustomizedViewHead>(*screen, 0);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->checkBox->frame(), ui::Rect(15, 10, 22, 22));
    EXPECT_TRUE(head->checkBox->isSelected());
    EXPECT_EQ(head->titleLabel->frame().x(), 52);
    EXPECT_EQ(head->remarkLabel->frame().origin, ui::Point(51, 37));
    auto* cell = shownCell<JobOptimizeCustomizedViewCell>(*screen, 1);
    ASSERT_TRUE(cell);
    // Centred in the row's 43: 11 above, 21 for the box and 11 below.
    EXPECT_EQ(cell->checkBox->frame(), ui::Rect(15, 11, 21, 21));
    // The box takes no touches of its own, so a tap on it counts as a tap on the row, which does
    // the toggling.
    EXPECT_FALSE(cell->checkBox->isUserInteractionEnabled());
    EXPECT_EQ(cell->titleLabel->frame().x(), 51);
    // The lookups above scrolled the table, so it is put back to the top for the screenshot.
    table->setContentOffset(ui::Point(0, 0));
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "optimize-customized");
}

TEST_F(OptimizeCustomizedTest, ShowAllAddsTheRestTickedAtTheFootersCurrentPlace) {
    auto screen = open(fullModel());
    // Section "1" unticked first: the added row still starts ticked, the header stays unticked.
    ASSERT_TRUE(tapRow(*screen, indexOf(*screen, "H1 刷新职位 ✓")));
    ASSERT_TRUE(tapShowAll(*screen, indexOf(*screen, "F1 显示全部")));
    ASSERT_TRUE(tapShowAll(*screen, indexOf(*screen, "F3 显示全部")));
    // Each footer gives way to the positions it stood for: one for kind 1 and two for kind 3, so
    // 17 rows become 17 - 2 + 3 = 18.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{
                                 "H0 刷新职位 ✓", "P0 001 服务员1 ✓", "P0 002 服务员2 ✓", "P0 003 服务员3 ✓",
                                 "H1 刷新职位 ✗", "P1 101 店员1 ✗", "P1 102 店员2 ✗", "P1 103 店员3 ✗", "P1 104 店员4 ✓",
                                 "H2 设置精品 ✓", "P2 201 厨师1 ✓", "P2 202 厨师2 ✓",
                                 "H3 精品时限延长 ✓", "P3 301 保安1 ✓", "P3 302 保安2 ✓", "P3 303 保安3 ✓",
                                 "P3 304 保安4 ✓", "P3 305 保安5 ✓"}));
    // The table has to agree with the data source after the insertions, not just the data source
    // itself.
    EXPECT_EQ(screen->customizedView()->numberOfRowsInSection(0), 18);
}

TEST_F(OptimizeCustomizedTest, TicksFollowTheHeaderAndThePositions) {
    auto screen = open(fullModel());
    // Picks the rows of kind "1" by their second character. The first two characters are plain
    // ASCII, so the byte index holds despite the Chinese text that follows.
    auto section1 = [&] {
        std::vector<std::string> out;
        for (const auto& row : rows(*screen))
            if (row[1] == '1') out.push_back(row);
        return out;
    };
    // A position unticked unticks its header; ticked again, the header follows only when all are.
    ASSERT_TRUE(tapRow(*screen, indexOf(*screen, "P1 102 店员2 ✓")));
    EXPECT_EQ(section1(), (std::vector<std::string>{"H1 刷新职位 ✗", "P1 101 店员1 ✓", "P1 102 店员2 ✗",
                                                    "P1 103 店员3 ✓", "F1 显示全部"}));
    ASSERT_TRUE(tapRow(*screen, indexOf(*screen, "P1 103 店员3 ✓")));
    // 102 is ticked again while 103 is still off, so the header stays off; it returns with 103,
    // the last one missing.
    ASSERT_TRUE(tapRow(*screen, indexOf(*screen, "P1 102 店员2 ✗")));
    EXPECT_EQ(section1()[0], "H1 刷新职位 ✗");
    ASSERT_TRUE(tapRow(*screen, indexOf(*screen, "P1 103 店员3 ✗")));
    EXPECT_EQ(section1()[0], "H1 刷新职位 ✓");

    // The header's row sets the opposite for its whole section; other sections keep theirs.
    ASSERT_TRUE(tapRow(*screen, indexOf(*screen, "H1 刷新职位 ✓")));
    EXPECT_EQ(section1(), (std::vector<std::string>{"H1 刷新职位 ✗", "P1 101 店员1 ✗", "P1 102 店员2 ✗",
                                                    "P1 103 店员3 ✗", "F1 显示全部"}));
    EXPECT_EQ(rows(*screen)[0], "H0 刷新职位 ✓");

    // The header's check box: its own toggled state for the section.
    auto* head = shownCell<JobOptimizeCustomizedViewHead>(*screen, indexOf(*screen, "H1 刷新职位 ✗"));
    ASSERT_TRUE(head);
    EXPECT_FALSE(head->checkBox->isSelected());
    ASSERT_TRUE(ui::drive::tap(*head->checkBox));
    ui::drive::settle();
    EXPECT_EQ(section1(), (std::vector<std::string>{"H1 刷新职位 ✓", "P1 101 店员1 ✓", "P1 102 店员2 ✓",
                                                    "P1 103 店员3 ✓", "F1 显示全部"}));

    // A footer's row outside its button does nothing; no row stays highlighted.
    const auto before = rows(*screen);
    // Calls the selection handler directly, so the footer's row is chosen without touching its
    // button.
    screen->didSelectRowAtIndexPath(*screen->customizedView(), ui::IndexPath{0, int(indexOf(*screen, "F1 显示全部"))});
    EXPECT_EQ(rows(*screen), before);
    EXPECT_FALSE(screen->customizedView()->indexPathForSelectedRow());
}

TEST_F(OptimizeCustomizedTest, OptimiseHandsTheTickedShownPositionsToTheCourse) {
    auto screen = open(fullModel());
    // Unticked: one refresh position, the premium section; section "3" never expanded.
    ASSERT_TRUE(tapRow(*screen, indexOf(*screen, "P0 002 服务员2 ✓")));
    ASSERT_TRUE(tapRow(*screen, indexOf(*screen, "H2 设置精品 ✓")));
    // The optimise button is in the banner at the top of the table, so the list has to be scrolled
    // back before it can be tapped.
    screen->customizedView()->setContentOffset(ui::Point(0, 0));
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(*screen->customizedView()->optimizeView()->optimizeButton()));

    auto* course = dynamic_cast<JobOptimizeCourseViewController*>(nav->topViewController());
    ASSERT_TRUE(course);
    EXPECT_EQ(course->optimizeGlobalDataModel(), screen->optimizeGlobalDataModel);
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed);
    EXPECT_TRUE(nav->bInVCArray(course));
    std::vector<std::string> handed;
    for (const auto& row : course->dataSource()) {
        std::string line = row->type + " " + row->titleText;
        for (const auto& p : row->optimizeItems) line += " " + p->pid;
        handed.push_back(line);
    }
    // Kind 2 has nothing ticked and gets no entry at all. Kind 3 hands over 301 to 303; 304 and
    // 305 were never shown and are not sent.
    EXPECT_EQ(handed, (std::vector<std::string>{"0 职位刷新... 001 003", "1 职位刷新... 101 102 103",
                                                "3 精品延期... 301 302 303"}));
    // Long enough for the three requests and for the count-up, so the result screen is on the
    // stack too.
    settle(5);
    EXPECT_EQ(http.requestsTo(peer::OptimizeService::kBatchPath).size(), 3u);
    // Back from the course, the list is as it was.
    ASSERT_EQ(nav->viewControllers().size(), 4u);  // root, this screen, the course, the result
    // Goes back past both the result and the course to the same screen object, whose unticked rows
    // must have survived.
    nav->popToViewController(screen.get(), false);
    ui::drive::settle();
    EXPECT_EQ(rows(*screen)[2], "P0 002 服务员2 ✗");
}

TEST_F(OptimizeCustomizedTest, NothingTickedShowsTheHintAndStays) {
    auto model = std::make_shared<JobOptimizeGlobalDataModel>();
    // One kind with two positions gives three rows and no footer, so row 0 is the header and one
    // tap clears everything.
    model->promotionDataArray = customizedPositions("2", 2, "厨师");
    auto screen = open(model);
    ASSERT_TRUE(tapRow(*screen, 0));
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"H2 设置精品 ✗", "P2 201 厨师1 ✗", "P2 202 厨师2 ✗"}));
    ASSERT_TRUE(ui::drive::tap(*screen->customizedView()->optimizeView()->optimizeButton()));
    ASSERT_TRUE(IMUIUtility::hintView());
    EXPECT_EQ(IMUIUtility::hintView()->detailsLabelText(), "亲，至少需要选择一条职位哦！");
    // Leaves time for a push to finish, had one been started along with the hint.
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->topViewController(), screen.get());
    EXPECT_TRUE(http.requestsTo(peer::OptimizeService::kBatchPath).empty());
}

TEST_F(OptimizeCustomizedTest, WithoutAModelOrFiguresTheListIsEmptyAndTheCountsStayZero) {
    // Queued before the screen opens, because the figures are requested and answered inside
    // open().
    http.enqueue("GET", peer::OptimizeService::kYesterdayPath, peer::HttpReply::text("busy", "text/plain", 500));
    auto screen = open(nullptr);
    auto table = screen->customizedView();
    EXPECT_TRUE(screen->dataSource().empty());
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(customizedBannerItems(*table->optimizeView()).empty());
    EXPECT_EQ(table->optimizeView()->titleText(), "您的招聘效果可以优化！");
    EXPECT_EQ(table->viewCountLabel->attributedText()->string(), "● 昨日您的招聘信息被浏览 0 次");
    EXPECT_EQ(table->recordCountLabel->attributedText()->string(), "● 昨日收到应聘简历 0 封");
    // The figure is orange.
    const auto text = *table->recordCountLabel->attributedText();
    std::vector<size_t> orange;
    for (size_t i = 0; i < text.length(); ++i) {
        const auto colour = text.attributesAt(i).foreground;
        if (colour && *colour == ui::Color::rgba(1, 0x77 / 255.0, 0)) orange.push_back(i);
    }
    EXPECT_EQ(orange, std::vector<size_t>{11});  // "● 昨日收到应聘简历 " before it
}

TEST_F(OptimizeCustomizedTest, CourseRowsGoByKindInOrder) {
    // Both refresh kinds ticked: two entries with the same text.
    auto screen = std::make_shared<JobOptimizeCustomizedViewController>();
    auto model = fullModel();
    screen->optimizeGlobalDataModel = model;
    // The screen is made the root of a plain navigation controller here, as no course is pushed;
    // courseRows() is asked directly.
    window->setRootViewController(std::make_shared<IMNavigationController>(screen));
    settle();
    std::vector<std::string> kinds;
    for (const auto& row : screen->courseRows()) kinds.push_back(row->type + " " + row->titleText + " " +
                                                                 std::to_string(row->optimizeItems.size()));
    // Kinds 0 and 1 stay separate although their texts are equal, because each batch is sent for
    // one type. Kinds 1 and 3 give 3, the positions shown, not their full 4 and 5.
    EXPECT_EQ(kinds, (std::vector<std::string>{"0 职位刷新... 3", "1 职位刷新... 3", "2 精品设置... 2", "3 精品延期... 3"}));
    // The factory sets just the kind and the text; the entry starts incomplete and without
    // positions, which have to be added afterwards.
    const auto made = JobOptimizeCustomizedViewController::createCourseViewCellData("2", "精品设置...");
    EXPECT_EQ(made->type, "2");
    EXPECT_EQ(made->titleText, "精品设置...");
    EXPECT_FALSE(made->complete);
    EXPECT_TRUE(made->optimizeItems.empty());
}
