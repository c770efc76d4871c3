/*
 * Drives the category chooser from an XML tree served by the test peer to the choice handed to its
 * processor. The model names the processor by its registered class, so the fixture registers one
 * that notes each chosen id in a list the tests can read. One test walks the tree by tapping rows,
 * the other covers a lone category, a failed load and its retry.
 */
#include "PostingTestSupport.h"

#include "posting/screens/IMXmlPublishViewController.h"
#include "ui/Application.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// The registered factory makes the processor, so a test has no instance to ask. This list lives as
// long as the program and must be cleared before each test.
std::vector<std::string>& chosen() {
    static std::vector<std::string> list;
    return list;
}

class ChoosingProcessor : public IMPublishBaseProcessor {
public:
    using IMPublishBaseProcessor::IMPublishBaseProcessor;
    void chooseCategroyEndChooseData(IMXmlPublishViewController*, const std::shared_ptr<IMPublishCategoryModel>& c) override {
        chosen().push_back(c->cid.value_or(""));
    }
};

class CategoryChooserTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        chosen().clear();
        // The name has to match `pubDelegateName` in open(). The registration is static and would
        // outlast the test, so TearDown takes it out again.
        IMPublishBaseProcessor::registerProcessorClass(
            "ChoosingProcessor", [](std::any e) { return std::make_shared<ChoosingProcessor>(e); });
    }
    void TearDown() override {
        IMPublishBaseProcessor::unregisterProcessorClass("ChoosingProcessor");
        PostingTest::TearDown();
    }
    std::shared_ptr<IMXmlPublishViewController> open(const std::string& path) {
        auto model = std::make_shared<IMPubLishChooseCategoryModel>();
        model->pubDelegateName = "ChoosingProcessor";
        model->pubCategoryPath = url(path);
        auto screen = IMXmlPublishViewController::initWithCategoryInfoAndExtData(model, {});
        ui::Application::shared().keyWindow()->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        ui::drive::settle();
        return screen;
    }
    static std::vector<std::string> rows(const IMPubTableView& table) {
        std::vector<std::string> names;
        for (const auto& c : table.displaysource) names.push_back(c->cname.value_or(""));
        return names;
    }
};

}  // namespace

TEST_F(CategoryChooserTest, TreeOpensOneTopLevelCategoryAtATimeAndPicksLeaves) {
    auto screen = open("/posting/categories/category.xml");
    ASSERT_TRUE(runUntil([&] { return screen->selectPubTypeView != nullptr; }));
    auto& table = *screen->selectPubTypeView;
    EXPECT_EQ(screen->title(), "选择发布类别");
    EXPECT_EQ(rows(table), (std::vector<std::string>{"全职招聘", "兼职招聘"}));

    // Row numbers are positions in the list as shown at that moment, so they shift when a category
    // opens: "兼职招聘" is row 1 before this tap and row 3 after it.
    ui::drive::selectRow(table, {0, 0});
    EXPECT_EQ(rows(table), (std::vector<std::string>{"全职招聘", "餐饮", "普工", "兼职招聘"}));
    auto* deeper = dynamic_cast<IMPublishNormalCell*>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(deeper->backgroundColor(), ui::Color::rgba(0xF5 / 255.0, 0xF1 / 255.0, 0xEB / 255.0, 1));

    // A second-level category with children: its flag flips and the list falls back to the top level.
    ui::drive::selectRow(table, {0, 2});
    EXPECT_EQ(rows(table), (std::vector<std::string>{"全职招聘", "兼职招聘"}));
    ui::drive::selectRow(table, {0, 0});
    // "普工" kept the flag that the tap above flipped, so opening its parent again shows its two
    // children at once.
    EXPECT_EQ(rows(table), (std::vector<std::string>{"全职招聘", "餐饮", "普工", "操作工", "包装工", "兼职招聘"}));

    ui::drive::selectRow(table, {0, 5});  // opening the other top-level category closes the first
    EXPECT_EQ(rows(table), (std::vector<std::string>{"全职招聘", "兼职招聘", "促销"}));
    // "促销" is a leaf: tapping it reports its id and leaves the rows alone, so "兼职招聘" is still row
    // 1 for the tap that closes it.
    ui::drive::selectRow(table, {0, 2});
    EXPECT_EQ(chosen(), std::vector<std::string>{"21"});
    ui::drive::selectRow(table, {0, 1});
    EXPECT_EQ(rows(table), (std::vector<std::string>{"全职招聘", "兼职招聘"}));
}

TEST_F(CategoryChooserTest, SingleCategoryIsChosenAtOnceAndNothingShowsTheRetryView) {
    peer.on("GET", "/one/category.xml",
            peer::HttpReply::text("<c><category cid='9' cname='唯一' clevel='0'/></c>", "text/xml"));
    // A lone category without children is chosen without a tap, and the tree view is built all the
    // same.
    auto screen = open("/one/category.xml");
    ASSERT_TRUE(runUntil([&] { return !chosen().empty(); }));
    EXPECT_EQ(chosen(), std::vector<std::string>{"9"});
    EXPECT_TRUE(screen->selectPubTypeView);

    peer.on("GET", "/none/nothing.xml", peer::HttpReply::text("", "text/plain", 500));
    auto failed = open("/none/nothing.xml");
    ASSERT_TRUE(runUntil([&] { return failed->retryView() != nullptr; }));
    EXPECT_FALSE(failed->selectPubTypeView);
    // The reply is replaced before the tap, because the retry asks for the same path again.
    peer.on("GET", "/none/nothing.xml", peer::HttpReply::text("<c><category cid='1'/><category cid='2'/></c>", "text/xml"));
    ui::drive::tap(*failed->retryView());
    ASSERT_TRUE(runUntil([&] { return failed->selectPubTypeView != nullptr; }));
}
