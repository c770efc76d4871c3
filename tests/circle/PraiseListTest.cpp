/*
 * Runs the praise-and-comment screen against a scripted server and the real table proxy. Stored
 * rows appear first as history in section 1, and the server's answer then fills section 0 and is
 * added to the table. A successful answer also resets the counts in the saved summary, while a
 * failed one leaves them alone. Tests must therefore store rows, set the summary and enqueue the
 * reply before opening the screen, and then wait for the answer to arrive.
 */
#include "CircleFixture.h"

#include "circle/manage/JobCircleManage.h"
#include "circle/screens/JobCircleListVC.h"
#include "circle/screens/JobMyPraiseAndCommentVC.h"
#include "foundation/Value.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/placeholder/JobNoDataView.h"

namespace {

const char* const kPraiseListPath = "/tqjob/addcomment/getmyassesslist";

// The comment is "评" plus the name, so the entry "新评" shows as "评新评" in its cell. Type "0" is a
// praise and "1" a comment.
fd::Value praiseEntryJson(const std::string& name, int64_t sortid, const std::string& type) {
    return {{"name", name}, {"sortid", sortid}, {"type", type}, {"comment", "评" + name},
            {"image", ""}, {"stateid", "s" + name}, {"headimage", ""}};
}

// The entries sit under "result" beside a resultcode of 0, the form the screen takes as success;
// an empty list is a success too.
peer::HttpReply praiseListReply(const fd::Value& entries) {
    return innerReply(fd::toJson(fd::Value{{"resultcode", 0}, {"result", entries}, {"resultmsg", ""}}));
}

}  // namespace

class PraiseListTest : public CircleScreenTest {
protected:
    void SetUp() override {
        CircleScreenTest::SetUp();
        IMUIUtility::resetForTesting();  // no hint or loading view left by an earlier test
    }
    // The screen, its navigation controller and the window are let go before the hint and loading
    // views are reset and the base fixture is taken down.
    void TearDown() override {
        screen.reset();
        navigation.reset();
        window.reset();
        IMUIUtility::resetForTesting();
        CircleScreenTest::TearDown();
    }
    // Sortids rise by one from firstSortId, so "h0" is the oldest and the last one stored the
    // newest. Types alternate, beginning with a praise.
    void store(int count, int64_t firstSortId) {
        auto table = JobPrivateDBManager::create()->jobMyPraAndComProxy();
        for (int i = 0; i < count; ++i) {
            auto entry = jobCirclePraiseOrCommentModel::initWithWFRespDic(
                praiseEntryJson("h" + std::to_string(i), firstSortId + i, i % 2 ? "1" : "0"));
            ASSERT_TRUE(table->insert_Data(entry.get()));
        }
    }
    // Reads from the largest cursor, so no row is left out for having too high a sortid.
    size_t storedCount() {
        return JobPrivateDBManager::create()->jobMyPraAndComProxy()->get_DataWithSortId(JobCircleListVC::largestCursor()).size();
    }
    void setSummary(const std::string& praises, const std::string& comments) {
        auto summary = JobMyCircleModel::initWithDictionary({{"praisenum", praises}, {"commentnum", comments}});
        JobCircleManage::setMyJobCircleData(summary.get());
    }
    // The screen is pushed before its view is asked for, so it already has a navigation controller
    // when it loads. Loading starts the request, which is why the reply has to be enqueued before
    // this call.
    void open() {
        screen = JobMyPraiseAndCommentVC::init();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        navigation->pushViewController(screen, false);
        screen->view();
    }
    // The first run delivers what is already queued, the clock step lets timed work fall due, and
    // the second run delivers that. Layout comes last so that the cells match the final rows.
    void settle() {
        fd::RunLoop::main().runUntilIdle();
        clock->advance(0.5);
        fd::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }
    bool rightButtonEnabled() {
        // The list of items can hold null entries, so the first real item is the one that counts.
        for (auto& item : screen->navigationItem().rightBarButtonItems())
            if (item) return item->enabled;
        return false;
    }
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<JobMyPraiseAndCommentVC> screen;
};

TEST_F(PraiseListTest, StoredHistoryShowsTwentyAtOnceAndASuccessResetsTheCounts) {
    store(25, 1448000000000LL);
    setSummary("3", "2");
    peer.enqueue("GET", kPraiseListPath, praiseListReply(fd::Value::array()));
    open();
    EXPECT_EQ(screen->title(), "赞和评论");
    // Of the 25 rows, "h24" down to "h5" make up the first twenty.
    ASSERT_EQ(screen->localItems.size(), 20u);
    EXPECT_EQ(*screen->localItems.front()->name, "h24");  // newest first
    EXPECT_FALSE(IMUIUtility::loadingView());             // the history shows without the loading view

    // The reply brings no entries, so the lists can't show that it arrived; the praise count
    // turning from "3" to "0" does.
    ASSERT_TRUE(runUntil([] {
        auto summary = JobCircleManage::getMyJobCircleData();
        return summary && summary->praisenum == "0";
    }));
    settle();
    EXPECT_EQ(peer.requestsTo(kPraiseListPath).size(), 1u);
    EXPECT_EQ(*JobCircleManage::getMyJobCircleData()->commentnum, "0");
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView, 0), 0);
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView, 1), 20);
    // With no new entries above it the history needs no heading, so the header takes no height and
    // its title is absent.
    EXPECT_EQ(screen->heightForHeaderInSection(*screen->tableView, 1), 0.0);
    EXPECT_FALSE(ui::drive::findByText(*window, "历史赞和评论"));
    // The placeholder may not have been created at all, so null and hidden both count as not
    // showing.
    EXPECT_FALSE(screen->noDataView && !screen->noDataView->isHidden());
    EXPECT_TRUE(screen->clearEnabled());
    EXPECT_FALSE(IMUIUtility::hintView());
}

TEST_F(PraiseListTest, NewEntriesAboveTheHistoryAndClearingEmptiesAll) {
    store(2, 1448000000000LL);
    peer.enqueue("GET", kPraiseListPath,
                 praiseListReply({praiseEntryJson("新赞", 1448900000000LL, "0"),
                                  praiseEntryJson("新评", 1448800000000LL, "1")}));
    open();
    // Waiting on the list shows only that the data arrived; settling afterwards lets the table
    // build the cells read below.
    ASSERT_TRUE(runUntil([&] { return screen->netItems.size() == 2; }));
    settle();
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView, 0), 2);
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView, 1), 2);
    EXPECT_EQ(storedCount(), 4u);  // the new entries are kept for next time
    // The heading appears over the history once there are new entries to part it from.
    EXPECT_EQ(screen->heightForHeaderInSection(*screen->tableView, 1), 44.0);
    EXPECT_EQ(screen->heightForHeaderInSection(*screen->tableView, 0), 0.0);
    EXPECT_TRUE(ui::drive::findByText(*window, "历史赞和评论"));
    // Index paths give the section first, so {0, 0} is the new praise and {0, 1} the new comment.
    // A praise shows a fixed text and its icon, a comment shows its own words without the icon.
    auto* praise = dynamic_cast<JobCircleMyPraAndComCell*>(screen->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(praise);
    EXPECT_EQ(praise->nameLabel().text(), "新赞");
    EXPECT_EQ(praise->contentLabel().text(), "赞了你");
    EXPECT_FALSE(praise->praiseImageview().isHidden());
    auto* comment = dynamic_cast<JobCircleMyPraAndComCell*>(screen->tableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->contentLabel().text(), "评新评");
    EXPECT_TRUE(comment->praiseImageview().isHidden());

    // "清空": cancelled keeps everything; confirmed empties the lists and the table, then disables itself.
    ASSERT_TRUE(rightButtonEnabled());
    // The action only opens the question; nothing is deleted until an alert button is tapped.
    screen->clearAction();
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    settle();
    EXPECT_EQ(screen->localItems.size(), 2u);
    EXPECT_EQ(storedCount(), 4u);
    screen->clearAction();
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    settle();
    EXPECT_TRUE(screen->netItems.empty());
    EXPECT_TRUE(screen->localItems.empty());
    EXPECT_EQ(storedCount(), 0u);
    ASSERT_TRUE(screen->noDataView);
    EXPECT_FALSE(screen->noDataView->isHidden());
    EXPECT_TRUE(screen->tableView->isHidden());
    EXPECT_FALSE(screen->clearEnabled());
    EXPECT_FALSE(rightButtonEnabled());
    // Calling the action directly goes round the disabled button, so the screen itself must
    // decline to ask when both lists are empty.
    screen->clearAction();
    settle();
    EXPECT_FALSE(ui::drive::findByText(*window, "确定清空吗？"));  // nothing left to clear
}

TEST_F(PraiseListTest, AFailedRequestShowsTheNetworkHintAndKeepsTheCounts) {
    setSummary("3", "2");
    // The reply fails at the HTTP level with status 500, so there is no resultcode to read.
    peer.enqueue("GET", kPraiseListPath, peer::HttpReply::text("down", "text/plain", 500));
    open();
    EXPECT_TRUE(IMUIUtility::loadingView());  // nothing stored: the loading view while asking
    ASSERT_TRUE(runUntil([] { return IMUIUtility::hintView() != nullptr; }));
    // The hint may appear before the rest of the failure handling has run, so the loop is emptied
    // before the loading view is checked.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(IMUIUtility::hintView()->detailsLabelText(), "网络错误");
    EXPECT_FALSE(IMUIUtility::loadingView());
    // The counts go to "0" only after a success, so the user's 3 praises are still announced after
    // a failure.
    EXPECT_EQ(*JobCircleManage::getMyJobCircleData()->praisenum, "3");
    EXPECT_TRUE(screen->netItems.empty());
    // Both lists are empty here, yet the placeholder must stay away: a failed request doesn't show
    // that there is nothing to list.
    EXPECT_FALSE(screen->noDataView && !screen->noDataView->isHidden());
}
