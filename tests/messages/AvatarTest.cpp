#include "MessagesFixture.h"

#include "messages/avatars/IMHeaderDeal.h"
#include "storage/tables/misc/IMDBHeaderProxy.h"
#include "ui/Image.h"

#include <set>

class AvatarTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        deal().resetForTesting();
    }
    static IMHeaderDeal& deal() { return IMHeaderDeal::shareInstance(); }
    // Position of a number in the user's shuffled order.
    static size_t positionOf(int n) {
        const auto& order = deal().arrNum;
        return static_cast<size_t>(std::find(order.begin(), order.end(), n) - order.begin());
    }
    int stored(const std::string& uid) { return static_cast<int>(deal().selectDataWithUid(uid)->typeNum()); }
};

TEST_F(AvatarTest, OrderDependsOnlyOnTheUser) {
    auto first = deal().arrNum;
    deal().resetForTesting();
    EXPECT_EQ(deal().arrNum, first);
    std::set<int> all(first.begin(), first.end());
    EXPECT_EQ(all.size(), 90u);
    IMMemMgr::sharedInstance().uid.set(501);
    deal().resetForTesting();
    EXPECT_NE(deal().arrNum, first);
}

TEST_F(AvatarTest, NewIdsTakeConsecutivePositionsAndKeepTheirChoice) {
    ASSERT_TRUE(deal().createHeaderTypeWithRauidsAndUid(5, "1001"));
    clock_->advance(2);  // rows are ordered by their storing time, to the second
    ASSERT_TRUE(deal().createHeaderTypeWithRauidsAndUid(5, "1002"));
    int a = stored("1001"), b = stored("1002");
    // With an empty table the first id takes the number after 0 in the order.
    EXPECT_EQ(positionOf(a), (positionOf(0) + 1) % 90);
    EXPECT_EQ(positionOf(b), (positionOf(a) + 1) % 90);
    deal().createHeaderTypeWithRauidsAndUid(5, "1001");
    EXPECT_EQ(stored("1001"), a);
    // A new process continues after the number stored last.
    deal().resetForTesting();
    deal().createHeaderTypeWithRauidsAndUid(5, "1003");
    EXPECT_EQ(positionOf(stored("1003")), (positionOf(b) + 1) % 90);
}

TEST_F(AvatarTest, CombinationNumbersNameTheirPictureAndTint) {
    EXPECT_EQ(deal().totalData[37].imgName, "msg_header3");
    EXPECT_EQ(deal().totalData[37].typeFloat, &IMHeaderDeal::matrix(7));
    EXPECT_EQ(deal().totalData[15].imgName, "msg_header9");
    EXPECT_EQ(deal().totalData[15].typeFloat, &IMHeaderDeal::matrix(5));
    EXPECT_EQ(IMHeaderDeal::matrix(5), IMHeaderDeal::matrix(6));
}

TEST_F(AvatarTest, TintingTruncatesTheProducts) {
    auto red = ui::Image::filled({1, 1}, 1, ui::Color::rgba(1, 0, 0, 1));
    auto out = IMHeaderDeal::processImage(*red, IMHeaderDeal::matrix(0));
    auto p = out->pixel(0, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(static_cast<int>(std::lround(p->r * 255)), 73);
    EXPECT_EQ(static_cast<int>(std::lround(p->g * 255)), 79);
    EXPECT_EQ(static_cast<int>(std::lround(p->b * 255)), 130);
    EXPECT_EQ(static_cast<int>(std::lround(p->a * 255)), 255);
    auto clear = ui::Image::filled({1, 1}, 1, ui::Color::rgba(0, 0, 0, 0));
    auto none = IMHeaderDeal::processImage(*clear, IMHeaderDeal::matrix(0))->pixel(0, 0);
    EXPECT_EQ(none->a, 0);
    EXPECT_EQ(none->r, 0);
}

TEST_F(AvatarTest, RandomPicksUseEveryCombinationOnceThenRefill) {
    std::set<std::pair<std::string, const IMHeaderModel::Matrix*>> seen;
    for (int i = 0; i < 90; ++i) {
        auto m = deal().rendomSelect();
        seen.insert({m.imgName, m.typeFloat});
    }
    // Matrices 5 and 6 are distinct slots with equal values.
    EXPECT_EQ(seen.size(), 90u);
    EXPECT_TRUE(deal().arrData.empty());
    deal().rendomSelect();
    EXPECT_EQ(deal().arrData.size(), 89u);
}

TEST_F(AvatarTest, AStoredNumberOutsideTheCombinationsIsNotUsed) {
    IMDBHeaderObject row;
    row.uid = "2001";
    row.setTypeNum(500);
    ASSERT_TRUE(db()->headerImgProxy->insertTableWithModel(row));
    auto image = deal().createHeaderTypeWithRauidsAndUid(5, "2001");
    EXPECT_EQ(image, IMHeaderDeal::createHeaderImg());
}
