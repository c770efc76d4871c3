/*
 * Checks the two kinds of row in the company form: a setting row that shows a name with a value,
 * prompt and red dot, and an input row with a text field. Tests build an option item with
 * companyRowItem, hand it to a cell, lay the cell out through place, and then read labels, frames
 * and the item itself. The item is shared with the cell and changes with it: a filled setting row
 * leaves its isEmpty set, and typing into an input row updates its remarks. The keyboard is shared
 * across tests, so it is reset after each one.
 */
#include "company/rows/JobCompanyInputCell.h"
#include "company/rows/JobCompanySettingTableViewCell.h"
#include "render/Renderer.h"
#include "settings/options/IMSettingOptionItem.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include "tests/company/CompanyFixture.h"

namespace {

// Counts what an input row tells its delegate.
class CompanyRowsInputListener : public JobCompanyInputCellDelegate {
public:
    // Keeps the flags in order, so a test can check both how many calls came and what each one
    // said.
    void inputChange(bool changed) override { changes.push_back(changed); }
    std::vector<bool> changes;
};

// Builds an item with a name and no id. The chosen argument fills selectedList with that many
// identical options, for rows judged by their selection.
std::shared_ptr<IMSettingOptionItem> companyRowItem(const char* name, std::optional<std::string> remarks,
                                                    size_t chosen = 0, const char* icon = nullptr) {
    auto item = IMSettingOptionItem::withIdName(std::nullopt, std::string(name));
    item->remarks = std::move(remarks);
    item->promptFiled = std::string("请选择");
    for (size_t i = 0; i < chosen; ++i) item->selectedList.push_back(IMSettingOptionItem::withIdName("1", "x"));
    // Tests the pointer, not the text: nullptr leaves imageUrl unset, while "" sets an empty one.
    if (icon) item->imageUrl = std::string(icon);
    return item;
}

}  // namespace

class CompanyRowsTest : public CompanyTest {
protected:
    void TearDown() override {
        ui::Keyboard::shared().resetForTesting();
        CompanyTest::TearDown();
    }
    // A row laid out 43 points high across the screen, on the root screen's view.
    template <class Cell>
    void place(const std::shared_ptr<Cell>& cell) {
        cell->setFrame(ui::Rect(0, 100, ui::Screen::main().bounds().width(), 43));
        nav->topViewController()->view()->addSubview(cell);
        // Forces the layout now; the tests read frames straight after this call.
        cell->layoutIfNeeded();
    }
};

// The dot marks welfare without a choice and an empty introduction or detail address; a trade
// without a value gets none. isEmpty is not simply the absence of text: the trade row keeps it
// true even with a value.
TEST_F(CompanyRowsTest, SettingRowShowsDotPromptAndValueByOption) {
    struct Case {
        const char* name;
        std::shared_ptr<IMSettingOptionItem> item;
        bool dot, empty;
        std::string prompt, value;
    } cases[] = {
        {"welfare without choice", companyRowItem("公司福利", std::nullopt), true, true, "请选择", ""},
        {"welfare with one", companyRowItem("公司福利", std::string("包吃"), 1), false, false, "", "包吃"},
        {"introduction empty", companyRowItem("公司简介", std::string("")), true, true, "请选择", ""},
        {"detail address filled", companyRowItem("详细地址", std::string("中关村1号")), false, false, "", "中关村1号"},
        {"trade without value", companyRowItem("公司行业", std::nullopt), false, true, "请选择", ""},
        {"trade with value", companyRowItem("公司行业", std::string("餐饮")), false, true, "", "餐饮"},
    };
    for (const auto& c : cases) {
        auto cell = std::make_shared<JobCompanySettingTableViewCell>("setting_cell_item");
        cell->initSettingCellData(c.item);
        place(cell);
        EXPECT_EQ(c.item->isEmpty, c.empty) << c.name;
        // A row that has had no dot may have no dot view at all, so a null pointer counts as no
        // dot.
        EXPECT_EQ(cell->redPointView && !cell->redPointView->isHidden(), c.dot) << c.name;
        // Visibility follows isEmpty, not the text: the trade row with a value keeps its prompt
        // label visible but blank.
        EXPECT_EQ(cell->promptLable->isHidden(), !c.empty) << c.name;
        EXPECT_EQ(cell->promptLable->text(), c.prompt) << c.name;
        EXPECT_EQ(cell->remarksLabel->text(), c.value) << c.name;
        EXPECT_EQ(cell->settingLabel->text(), c.item->optionName.value()) << c.name;
        EXPECT_EQ(cell->accessoryType, ui::TableViewCellAccessoryType::DisclosureIndicator);
        // The value starts 15 points after the name.
        EXPECT_DOUBLE_EQ(cell->remarksLabel->frame().x(), cell->settingLabel->frame().maxX() + 15) << c.name;
    }
    // The same row filled again follows the new item: the dot goes once a welfare is chosen.
    auto cell = std::make_shared<JobCompanySettingTableViewCell>("setting_cell_item");
    cell->initSettingCellData(companyRowItem("公司福利", std::nullopt));
    ASSERT_TRUE(cell->redPointView);
    EXPECT_FALSE(cell->redPointView->isHidden());
    // This cell was never placed, so the dot's position must come from the screen width at filling
    // time, not from the row's own frame.
    EXPECT_DOUBLE_EQ(cell->redPointView->frame().x(), ui::Screen::main().bounds().width() - 40);
    cell->initSettingCellData(companyRowItem("公司福利", std::string("包住"), 1));
    // The dot view is hidden rather than dropped, so the pointer asserted above stays valid when a
    // row is reused.
    EXPECT_TRUE(cell->redPointView->isHidden());
}

TEST_F(CompanyRowsTest, SettingRowTextStartsAfterTheIconOrAtFifteen) {
    auto plain = std::make_shared<JobCompanySettingTableViewCell>("a");
    // An empty icon name is treated as no icon, so the text keeps the plain margin.
    plain->initSettingCellData(companyRowItem("公司性质", std::string("私营企业"), 0, ""));
    place(plain);
    EXPECT_DOUBLE_EQ(plain->settingLabel->frame().x(), 15);

    auto icon = std::make_shared<JobCompanySettingTableViewCell>("b");
    icon->initSettingCellData(companyRowItem("公司性质", std::string("私营企业"), 0, "job_icon_check"));
    place(icon);
    // 46 is the icon's 15 margin, its 16 width and another 15 before the text.
    EXPECT_DOUBLE_EQ(icon->settingLabel->frame().x(), 46);
    // Centred in the 43 point row: (43 - 16) / 2 puts the top at 13.5.
    EXPECT_EQ(icon->settingImageView->frame(), ui::Rect(15, (43 - 16) / 2.0, 16, 16));

    EXPECT_TRUE(icon->foucsView->isHidden());
    icon->showFoucsView(true);
    EXPECT_FALSE(icon->foucsView->isHidden());
    // Leaves 5 points above and below in the 43 point row, and 10 points to the right edge of the
    // screen.
    EXPECT_EQ(icon->foucsView->frame(), ui::Rect(90, 5, ui::Screen::main().bounds().width() - 100, 33));
}

// The limit counts UTF-16 units. In the first pair case, 13 characters plus a pair make 15 units,
// and cutting at 14 would split the pair, so 13 characters remain. With 12 characters the pair
// ends exactly at 14 and stays.
TEST_F(CompanyRowsTest, InputRowCutsToItsLimitAndTellsEveryChange) {
    struct Case {
        const char* name;
        // 0 switches the limit off.
        int64_t limit;
        std::vector<std::string> typed;  // each one insertion
        std::string expected;
    } cases[] = {
        {"a twelfth digit", 11, {"1", "3", "8", "0", "0", "1", "3", "8", "0", "0", "0", "9"}, "13800138000"},
        {"a pasted 20-character name", 14, {"张三李四王五赵六钱七孙八周九吴十郑冯"}, "张三李四王五赵六钱七孙八周九"},
        // An emoji (a surrogate pair) straddling the 14th unit is dropped whole.
        {"a pair at the limit", 14, {"一二三四五六七八九十一二三😀"}, "一二三四五六七八九十一二三"},
        {"a pair inside the limit", 14, {"一二三四五六七八九十一二😀"}, "一二三四五六七八九十一二😀"},
        {"no limit", 0, {"一二三四五六七八九十一二三四五六"}, "一二三四五六七八九十一二三四五六"},
    };
    for (const auto& c : cases) {
        auto cell = JobCompanyInputCell::make("input");
        auto listener = std::make_shared<CompanyRowsInputListener>();
        cell->keyboardChangeDelegate = listener;
        auto item = companyRowItem("联系人", std::nullopt);
        cell->setCellData(item);
        cell->setLimitLen(c.limit);
        place(cell);
        ASSERT_TRUE(cell->inputField->becomeFirstResponder()) << c.name;
        for (const auto& piece : c.typed) cell->inputField->insertText(piece);
        EXPECT_EQ(cell->inputField->text(), c.expected) << c.name;
        // The item must hold the text after the cut, not what was typed.
        EXPECT_EQ(item->remarks, c.expected) << c.name;
        // One true for each insertion, even one that is cut away entirely: the twelfth digit
        // leaves the text as it was but is still reported, giving twelve calls.
        EXPECT_EQ(listener->changes, std::vector<bool>(c.typed.size(), true)) << c.name;
        // Editing ends and the row leaves the view before the next case, since each case places a
        // new cell on the same screen.
        cell->textFieldResignFirstResponder();
        cell->removeFromSuperview();
    }
}

// With Chinese input the limit waits until a candidate is chosen, because the letters being
// composed are not yet the final text.
TEST_F(CompanyRowsTest, PinyinIsNotCutWhileComposing) {
    auto cell = JobCompanyInputCell::make("input");
    cell->setCellData(companyRowItem("联系人", std::string("王小")));
    EXPECT_EQ(cell->inputField->text(), "王小");
    cell->setLimitLen(3);
    place(cell);
    ui::Keyboard::shared().setInputLanguage("zh-Hans");
    ASSERT_TRUE(cell->inputField->becomeFirstResponder());
    // Six units against a limit of 3: nothing is cut while the text is marked, and the item
    // already follows the unfinished text.
    ASSERT_TRUE(cell->inputField->setMarkedText("ming"));
    EXPECT_EQ(cell->inputField->text(), "王小ming");
    EXPECT_EQ(cell->cellData->remarks, "王小ming");
    cell->inputField->setMarkedText("明明");
    // Choosing the candidate ends the composing. The text would be four characters, so the limit
    // of 3 now applies and drops the last one.
    cell->inputField->insertText("明明");  // the candidate chosen
    EXPECT_EQ(cell->inputField->text(), "王小明");
    EXPECT_EQ(cell->cellData->remarks, "王小明");

    // Another input mode cuts marked text at once.
    ui::Keyboard::shared().setInputLanguage("en-US");
    cell->inputField->setText("ab");
    // "ab" and the marked "cde" make five characters, cut to "abc" without waiting for a commit.
    cell->inputField->setMarkedText("cde");
    EXPECT_EQ(cell->inputField->text(), "abc");
}

TEST_F(CompanyRowsTest, InputRowLayoutKeyboardAndFrame) {
    auto cell = JobCompanyInputCell::make("phone");
    auto item = companyRowItem("电话", std::nullopt);
    item->promptFiled = std::string("请输入手机号");
    cell->setCellData(item);
    cell->setKeyboardType(ui::KeyboardType::PhonePad);
    place(cell);
    EXPECT_EQ(cell->keyboardType(), ui::KeyboardType::PhonePad);
    EXPECT_EQ(cell->inputField->placeholder(), "请输入手机号");
    EXPECT_EQ(cell->inputField->returnKeyType(), ui::ReturnKeyType::Done);
    EXPECT_EQ(cell->inputField->clearButtonMode(), ui::TextFieldViewMode::WhileEditing);
    // The title column is four characters wide whatever the title; the field follows 15 later.
    const double column = cell->titleLabel->frame().width();
    EXPECT_DOUBLE_EQ(cell->titleLabel->frame().x(), 15);
    EXPECT_DOUBLE_EQ(cell->inputField->frame().x(), 30 + column);
    // The field ends 38 points before the right edge. On a 375 point screen with a 60 point column
    // it starts at 90 and is 247 wide.
    EXPECT_DOUBLE_EQ(cell->inputField->frame().width(), ui::Screen::main().bounds().width() - (30 + column) - 38);
    EXPECT_DOUBLE_EQ(cell->inputField->frame().height(), 43);

    cell->showFoucsView(true);
    // Starting to edit must hide the focus view that was shown just before.
    ASSERT_TRUE(cell->inputField->becomeFirstResponder());
    EXPECT_TRUE(cell->foucsView->isHidden());
    cell->inputField->pressReturn();
    EXPECT_FALSE(cell->inputField->isEditing());
}
