/*
 * Feeds small hand-built row models to the message list's views and checks the texts, frames and
 * pixels that come out. The badge tests work on the icon alone, the cell tests go through
 * setItemData, and the rest cover row order, font markup and the empty-list banner. Several tests
 * give one cell a series of models, so what an earlier model left behind would show up. Where
 * frames or label visibility are read, layoutIfNeeded has to run after setItemData.
 */
#include "MessagesFixture.h"

#include "messages/rows/IMMSGViewTableViewCell.h"
#include "messages/rows/IMMSGViewTableViewCellIcon.h"
#include "messages/rows/IMWarnMsgView.h"
#include "messages/rows/MessageRichText.h"
#include "render/Renderer.h"
#include "ui/Image.h"

namespace {

using Row = IMMSGViewTableViewCellItemData;

std::shared_ptr<Row> row(int32_t kind, const std::string& title, std::optional<double> time = std::nullopt) {
    auto r = std::make_shared<Row>();
    r->msgItemDataType = kind;
    r->title = title;
    r->time = time;
    r->image = ui::Image::filled({45, 45}, 2, ui::Color::rgba(0.2, 0.5, 0.8));
    return r;
}

// Records the request and deletes nothing. Holding the shared pointer lets a test compare the
// model's identity and not just its contents.
struct Asked : IMMSGViewTableViewCellDelegate {
    std::vector<std::pair<std::shared_ptr<Row>, bool>> calls;
    void deleteDataWithModel(const std::shared_ptr<Row>& r, bool ask) override { calls.push_back({r, ask}); }
};

}  // namespace

using RowsTest = MessagesTest;

TEST_F(RowsTest, BadgeTextAndWidthFollowTheCount) {
    // Width follows the number of characters: 14 for one, 21 for two, 28 for three. So 99 gives
    // 21, while 100 is shortened to three characters and gives 28.
    struct Case {
        int64_t count;
        std::string text;
        double width;
    } cases[] = {{9, "9", 14}, {10, "10", 21}, {99, "99", 21}, {100, "99+", 28}, {1000, "99+", 28}, {0, "", 0}, {-1, "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(IMMSGViewTableViewCellIcon::badgeText(c.count), c.text) << c.count;
        EXPECT_EQ(IMMSGViewTableViewCellIcon::badgeWidth(c.count), c.width) << c.count;
    }
}

TEST_F(RowsTest, BadgeAndDotAreDrawnAtTheLowerRightCorner) {
    auto white = ui::Image::filled({45, 45}, 1, ui::Color::whiteColor());
    auto icon = ui::make<IMMSGViewTableViewCellIcon>(ui::Rect(0, 0, 45, 45));
    icon->setImage(white);
    // Rendering at scale 1 makes pixel coordinates equal to points. The green limit is what rules
    // out the white picture, whose red channel is high as well.
    auto redAt = [&](int x, int y) {
        auto p = ui::Renderer::render(*icon, 1)->pixel(x, y);
        return p && p->r > 0.7 && p->g < 0.5;
    };
    EXPECT_FALSE(redAt(42, 40));
    icon->setMessageCount(-1);
    EXPECT_TRUE(redAt(40, 42));  // the 6-point dot at (37, 39)
    // The dot spans x 37 to 43, so x 33 is clear of it, though a one-digit pill starting at 31
    // would cover that point.
    EXPECT_FALSE(redAt(33, 40));
    icon->setMessageCount(100);
    EXPECT_TRUE(redAt(19, 38));  // the 28-wide pill starts at x 17
    // Pills end at the icon's right edge: 45 - 28 = 17 and 45 - 14 = 31. Shrinking from 100 to 5
    // must uncover x 25 again.
    icon->setMessageCount(5);
    EXPECT_FALSE(redAt(25, 38));  // the 14-wide pill starts at x 31
    EXPECT_TRUE(redAt(33, 38));
}

TEST_F(RowsTest, SettingTheSameValueDoesNotRedraw) {
    auto icon = ui::make<IMMSGViewTableViewCellIcon>(ui::Rect(0, 0, 45, 45));
    icon->setMessageCount(3);
    int after = icon->redraws();
    icon->setMessageCount(3);
    // Counts as unchanged because white is already the icon's text colour; with a different
    // default this line would cause a redraw.
    icon->setIconTextColor(ui::Color::whiteColor());
    EXPECT_EQ(icon->redraws(), after);
    icon->setMessageCount(4);
    EXPECT_EQ(icon->redraws(), after + 1);
}

TEST_F(RowsTest, ContactTitleCarriesOneOnlineSuffix) {
    auto cell = IMMSGViewTableViewCell::make("reuseIdentifier");
    auto r = row(Row::Contact, "zhang");
    cell->setItemData(r);
    EXPECT_EQ(r->title, "zhang（离线）");
    // The suffix is written into the model's own title, so setting the same model again must
    // replace the old suffix, not append a second one.
    r->isOnLine = true;
    cell->setItemData(r);
    EXPECT_EQ(r->title, "zhang（在线）");
    EXPECT_EQ(cell->cellTitleLabel->text(), "zhang（在线）");
    auto fixed = row(Row::System, "系统消息");
    cell->setItemData(fixed);
    EXPECT_EQ(fixed->title, "系统消息");
}

TEST_F(RowsTest, DetailGoesThroughTheRichLabelOnlyWithFontMarkup) {
    auto cell = IMMSGViewTableViewCell::make("reuseIdentifier");
    auto r = row(Row::Contact, "li", 1000);
    r->detail = "见<font color='#FA601C'>3</font>次";
    cell->setItemData(r);
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->cellDetailRichLabel->isHidden());
    EXPECT_TRUE(cell->cellDetailLabel->isHidden());
    // Other tags do not select the rich label and stay visible as typed. The reused cell must also
    // swap the two labels back.
    r->detail = "plain <b>text</b>";
    cell->setItemData(r);
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->cellDetailRichLabel->isHidden());
    EXPECT_EQ(cell->cellDetailLabel->text(), "plain <b>text</b>");
}

// A partner's last message of a megabyte in the lists' markup lays out in its row.
TEST_F(RowsTest, MegabyteOfMarkupLaysOut) {
    // The phrase is 16 bytes, so 65536 repeats give exactly 1048576 bytes.
    std::string words;
    while (words.size() < (1 << 20)) words += "Ta visited post ";
    auto cell = IMMSGViewTableViewCell::make("reuseIdentifier");
    auto r = row(Row::Contact, "li", 1000);
    r->detail = "<font color='#FA601C'>" + words + "</font>";
    cell->setItemData(r);
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->cellDetailRichLabel->isHidden());
    ASSERT_TRUE(cell->cellDetailRichLabel->attributedText());
    EXPECT_EQ(cell->cellDetailRichLabel->attributedText()->string(), words);
}

TEST_F(RowsTest, RowWithoutTimeLetsTheDetailReachTheRightEdge) {
    auto cell = IMMSGViewTableViewCell::make("reuseIdentifier");
    cell->setItemData(row(Row::Team, "功能介绍"));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->timeLabel->text(), "");
    ui::Rect d = cell->cellDetailLabel->frame();
    EXPECT_DOUBLE_EQ(d.x(), 65);
    // The label starts at 65 and is 65 narrower than the cell, so it ends on the cell's edge: a
    // 320-point cell gives 255.
    EXPECT_DOUBLE_EQ(d.width(), cell->bounds().width() - 45 - 20);
}

TEST_F(RowsTest, LongPressOnFixedRowsOnlyHints) {
    auto cell = IMMSGViewTableViewCell::make("reuseIdentifier");
    auto asked = std::make_shared<Asked>();
    cell->delegate = asked;
    for (int32_t kind : {Row::System, Row::Team, Row::Visitors}) {
        // Without this reset, the hint from the previous kind would satisfy the check for the next
        // one.
        IMUIUtility::resetForTesting();
        cell->setItemData(row(kind, "x"));
        cell->longPressAction();
        EXPECT_EQ(hintText(), IMMSGViewTableViewCell::kFixedRowHint);
    }
    EXPECT_TRUE(asked->calls.empty());
    auto contact = row(Row::Contact, "c");
    cell->setItemData(contact);
    cell->longPressAction();
    ASSERT_EQ(asked->calls.size(), 1u);
    EXPECT_EQ(asked->calls[0].first, contact);
    EXPECT_TRUE(asked->calls[0].second);
}

TEST_F(RowsTest, RowsOrderNewestFirstAndMissingTimeCountsAs1970) {
    EXPECT_EQ(row(3, "a", 20)->compare(*row(3, "b", 10)), -1);
    EXPECT_EQ(row(3, "a", 10)->compare(*row(3, "b", 20)), 1);
    // A missing time compares like 0, so such rows sort after dated ones.
    EXPECT_EQ(row(3, "a")->compare(*row(3, "b", 0)), 0);
}

TEST_F(RowsTest, OnlyTheAppsOwnFontMarkupIsStyled) {
    auto styled = MessageRichText::styled("a<font color='#FA601C'>5</font>b<font color=#00ff00 size=13>c</font>");
    EXPECT_EQ(styled.string(), "a5bc");
    // A colour name is not accepted, only the hex form, so the whole tag remains as text.
    auto other = MessageRichText::styled("<b>x</b><font color='red'>y</font>");
    EXPECT_EQ(other.string(), "<b>x</b><font color='red'>y</font>");
    // This value is in the accepted form itself; escaping keeps it literal when it is placed
    // inside real markup.
    std::string value = "<font color='#FF0000' size=20>evil</font>";
    std::string text = "访问我<font color='#FA601C'>" + MessageRichText::escape(value) + "</font>次";
    EXPECT_EQ(MessageRichText::styled(text).string(), "访问我" + value + "次");
}

TEST_F(RowsTest, WarnBannerCentresThePictureAndWrapsTheText) {
    auto pic = ui::Image::filled({80, 60}, 2, ui::Color::rgba(0.5, 0.5, 0.5));
    IMWarnMsgView banner(ui::Rect(0, 0, 320, 400), pic, "暂无消息，暂无消息，暂无消息，暂无消息，暂无消息");
    EXPECT_DOUBLE_EQ(banner.imgView->frame().x(), 120);
    EXPECT_DOUBLE_EQ(banner.imgView->frame().y(), 100);
    ui::Rect l = banner.labTitle->frame();
    // Centred like the picture: (320 - 120) / 2 = 100. The top is the picture's bottom, 100 + 60,
    // plus 20.
    EXPECT_DOUBLE_EQ(l.x(), 100);
    EXPECT_DOUBLE_EQ(l.y(), 180);
    EXPECT_DOUBLE_EQ(l.width(), 120);
    EXPECT_GT(l.height(), 20);
}
