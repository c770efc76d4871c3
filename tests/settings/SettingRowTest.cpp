#include "settings/options/IMSettingOptionItem.h"
#include "settings/options/rows/IMSettingTableViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include "tests/settings/SettingsFixture.h"

#include <algorithm>

namespace {

std::shared_ptr<IMSettingOptionItem> settingRowItem(const std::string& title, const std::string& icon = "",
                                                    const std::string& remarks = "", bool isNew = false) {
    auto item = std::make_shared<IMSettingOptionItem>();
    item->optionName = title;
    if (!icon.empty()) item->imageUrl = icon;
    if (!remarks.empty()) item->remarks = remarks;
    item->isNew = isNew;
    return item;
}

bool settingRowShowsPoint(IMSettingTableViewCell& cell) {
    const auto& views = cell.subviews();
    return cell.pointview &&
           std::find(views.begin(), views.end(), cell.pointview) != views.end();
}

}  // namespace

class SettingRowTest : public SettingsTest {};

TEST_F(SettingRowTest, NewItemIsPlainDataWithoutCustomRow) {
    IMSettingOptionItem item;
    EXPECT_FALSE(item.isCustomCell);
    EXPECT_FALSE(item.optionId);
    EXPECT_EQ(item.isSelected, 0);
    EXPECT_FALSE(item.customCellClass);
    auto copy = IMSettingOptionItem::withIdName("7", "A")->copyIdName();
    EXPECT_EQ(copy->optionId, "7");
    EXPECT_EQ(copy->optionName, "A");
}

TEST_F(SettingRowTest, TitleIconAndValueLayout) {
    const double width = ui::Screen::main().bounds().width();
    IMSettingTableViewCell cell;
    cell.setFrame(ui::Rect(0, 0, width, 44));
    EXPECT_EQ(cell.accessoryType, ui::TableViewCellAccessoryType::DisclosureIndicator);

    // A row view that has never shown an icon starts its title 25 points from the left.
    cell.initSettingCellData(settingRowItem("关于"));
    EXPECT_EQ(cell.settingLabel->frame().x(), 25);
    EXPECT_FALSE(cell.settingImageView->image());
    EXPECT_EQ(cell.remarksLabel->text(), "");

    cell.initSettingCellData(settingRowItem("清除缓存", "setting_icon_clear", "12M"));
    EXPECT_EQ(cell.settingImageView->frame(), ui::Rect(15, 13.5, 17, 17));
    EXPECT_EQ(cell.settingLabel->frame().x(), 42);
    const ui::Rect title = cell.settingLabel->frame();
    EXPECT_NEAR(title.y() + title.height() / 2, 22, 0.01);
    const ui::Rect value = cell.remarksLabel->frame();
    EXPECT_EQ(cell.remarksLabel->text(), "12M");
    EXPECT_DOUBLE_EQ(value.x(), title.maxX() + 10);
    EXPECT_DOUBLE_EQ(value.maxX(), width - 32);
    EXPECT_EQ(cell.remarksLabel->textAlignment(), ui::TextAlignment::Right);

    // Empty remarks empty the value text; an item without an icon keeps the icon's frame.
    cell.initSettingCellData(settingRowItem("关于"));
    EXPECT_EQ(cell.remarksLabel->text(), "");
    EXPECT_EQ(cell.settingLabel->frame().x(), 42);

    cell.showFoucsView(true);
    EXPECT_FALSE(cell.foucsView->isHidden());
    EXPECT_EQ(cell.foucsView->frame(), ui::Rect(90, 5, width - 100, 33));
    cell.setTextAlignment(static_cast<int>(ui::TextAlignment::Left));
    EXPECT_EQ(cell.remarksLabel->textAlignment(), ui::TextAlignment::Left);
}

TEST_F(SettingRowTest, RedPointUntilTheSeenMarkIsStored) {
    IMSettingTableViewCell cell;
    cell.setFrame(ui::Rect(0, 0, 320, 44));
    auto item = settingRowItem("消息提醒", "", "", true);
    cell.initSettingCellData(item);
    ASSERT_TRUE(settingRowShowsPoint(cell));
    const ui::Rect title = cell.settingLabel->frame();
    EXPECT_EQ(cell.pointview->frame(), ui::Rect(title.maxX() + 10, 18, 8, 8));
    EXPECT_TRUE(item->isNew);
    auto point = cell.pointview;

    // Drawn again: the same point view, once.
    cell.initSettingCellData(item);
    EXPECT_EQ(cell.pointview, point);
    EXPECT_EQ(std::count(cell.subviews().begin(), cell.subviews().end(), point), 1);

    storeValue("消息提醒_403", "1");
    cell.initSettingCellData(item);
    EXPECT_FALSE(settingRowShowsPoint(cell));
    EXPECT_FALSE(item->isNew);

    // An item not new never shows the point, whatever is stored.
    cell.initSettingCellData(settingRowItem("关于"));
    EXPECT_FALSE(settingRowShowsPoint(cell));
}

TEST_F(SettingRowTest, UnregisteredTitleKeepsItsRedPoint) {
    storeValue("新功能_403", "1");
    EXPECT_FALSE(storedValue("新功能_403"));
    IMSettingTableViewCell cell;
    cell.setFrame(ui::Rect(0, 0, 320, 44));
    auto item = settingRowItem("新功能", "", "", true);
    cell.initSettingCellData(item);
    EXPECT_TRUE(settingRowShowsPoint(cell));
    EXPECT_TRUE(item->isNew);
}

// A reused row given an item that is not new loses the point of the new item it showed before;
// given the new item again, it shows the point again until the mark is stored.
TEST_F(SettingRowTest, AReusedRowDropsThePointOfTheItemItShowedBefore) {
    IMSettingTableViewCell cell;
    cell.setFrame(ui::Rect(0, 0, 320, 44));
    auto fresh = settingRowItem("消息提醒", "", "", true);
    cell.initSettingCellData(fresh);
    ASSERT_TRUE(settingRowShowsPoint(cell));

    for (const char* title : {"关于我们", "清除缓存"}) {
        auto plain = settingRowItem(title, "", "", false);
        cell.initSettingCellData(plain);
        EXPECT_FALSE(settingRowShowsPoint(cell)) << title;
        EXPECT_FALSE(plain->isNew) << title;
    }

    cell.initSettingCellData(fresh);
    EXPECT_TRUE(settingRowShowsPoint(cell));
    // An unregistered new item keeps its point after a plain one too.
    cell.initSettingCellData(settingRowItem("关于我们"));
    cell.initSettingCellData(settingRowItem("新功能", "", "", true));
    EXPECT_TRUE(settingRowShowsPoint(cell));
}
