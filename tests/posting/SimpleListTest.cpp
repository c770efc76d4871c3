/*
 * Drives the simple choice list inside its popup against canned replies, for the list types 201,
 * 205, 206 and 207. The fixture's open builds a new root, list and popup and then sets the type;
 * the rows or a hint arrive later, so the tests wait for them with runUntil before checking
 * anything. A tapped row travels from the table through the list to the receiver, which keeps the
 * reported id and text as a pair.
 */
#include "PostingTestSupport.h"

#include "posting/screens/IMPubChooseSimpleListViewController.h"
#include "ui/Application.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "ui/ProgressHUD.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"
#include "widgets/simplelist/JobBaseSelectCell.h"

namespace {

struct ListReceiver : IMPubChooseSimpleListDelegate {
    std::vector<std::pair<std::string, std::string>> chosen;
    void selectSimpleListWithIdAreaText(const std::string& id, const std::string& text) override {
        chosen.emplace_back(id, text);
    }
};

class SimpleListTest : public PostingTest {
protected:
    std::shared_ptr<IMPubChooseSimpleListViewController> open(int64_t type, const std::string& selected) {
        auto host = std::make_shared<ui::ViewController>();
        ui::Application::shared().keyWindow()->setRootViewController(host);
        auto list = IMPubChooseSimpleListViewController::initWithData(selected);
        list->delegate = receiver;
        popup = IMPopupView::initWithViewControllerTitleContentHeight(list, std::nullopt, 0);
        // The type is set last, when the list already has its delegate and its popup, so whatever
        // the reply triggers finds both in place.
        list->setSimpleListType(type);
        return list;
    }
    std::shared_ptr<ListReceiver> receiver = std::make_shared<ListReceiver>();
    // Held here so that a test can still ask for its superview after the popup has closed.
    std::shared_ptr<IMPopupView> popup;
};

}  // namespace

TEST_F(SimpleListTest, SalaryMarksByTextAndReportsPerMonth) {
    auto list = open(201, "3");
    ASSERT_TRUE(runUntil([&] { return list->dataArray.size() == 3; }));
    EXPECT_EQ(list->title(), "薪资水平");
    EXPECT_TRUE(popup->superview());
    // Three rows of 44 points plus another 44 make 176.
    EXPECT_EQ(popup->popupViewHeight(), 3 * 44 + 44);
    std::vector<bool> marks;
    for (const auto& entry : list->dataArray) marks.push_back(list->isCurrent(entry));
    // Opened with "3", the list marks the middle row, the one reported below with the id "3".
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false}));
    // The negotiable entry is reported without the per-month ending that the tapped salary range
    // carries.
    EXPECT_EQ(list->reportedText(list->dataArray[0]), "面议");
    ui::drive::advance(1);
    ui::drive::selectRow(*list->tableView, {0, 1});
    ui::drive::advance(1);
    EXPECT_EQ(receiver->chosen, (std::vector<std::pair<std::string, std::string>>{{"3", "2000-3000元/月"}}));
    EXPECT_FALSE(popup->superview());
}

TEST_F(SimpleListTest, NumericIdsCompareAsNumbers) {
    auto list = open(205, "03");
    ASSERT_TRUE(runUntil([&] { return list->dataArray.size() == 5; }));
    // "03" and "3" differ as text, so this row matches only if both are compared as numbers.
    EXPECT_TRUE(list->isCurrent(list->dataArray[2]));
    EXPECT_EQ(list->reportedId(list->dataArray[2]), "3");
    EXPECT_EQ(list->reportedText(list->dataArray[2]), "1-3年");
}

TEST_F(SimpleListTest, FailureHidesTheLoadingViewAndKeepsThePopupClosed) {
  // A refusal and a reply that is no object share the retry hint; a success with an empty list has
  // its own.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"respCode":2})", "网络不给力，请重试"},
      {R"([1,2])", "网络不给力，请重试"},
      {R"({"respCode":0,"respData":{"result":[]}})", "暂无可选项"},
  };
  for (const auto& [reply, hint] : cases) {
    peer.on("GET", "/doduzor/forwarding/postedulist", peer::HttpReply::json(reply));
    auto list = open(206, "");
    ui::Window& window = *ui::Application::shared().keyWindow();
    // The init-capture copies hint because C++17 does not let a lambda capture a structured
    // binding directly.
    ASSERT_TRUE(runUntil([&, hint = hint] { return ui::drive::findByText(window, hint) != nullptr; })) << reply;
    EXPECT_TRUE(list->dataArray.empty());
    EXPECT_FALSE(popup->superview());
    ui::ProgressHUD* loading = IMUIUtility::loadingView();
    EXPECT_TRUE(loading == nullptr || loading->superview() == nullptr) << reply;
    // The first two cases wait for the same hint, so the old one needs time to go, or the next
    // wait could end at once.
    ui::drive::advance(3);
  }
}

TEST_F(SimpleListTest, DictionariesAreReadFromEitherFormOfTheReply) {
  // The peer's age list carries its dictionary as a JSON text; the object form stays readable.
  auto ages = open(207, "");
  ASSERT_TRUE(runUntil([&] { return ages->dataArray.size() == 5; }));
  EXPECT_EQ(ages->reportedText(ages->dataArray[1]), "18-25岁");
  peer.on("GET", "/doduzor/forwarding/agelist",
          peer::HttpReply::json(R"({"respCode":0,"respData":{"result":[{"ageid":0,"agestring":"不限"}]}})"));
  auto again = open(207, "");
  ASSERT_TRUE(runUntil([&] { return again->dataArray.size() == 1; }));
}
