/*
 * These tests pin the geometry and texts of a single hint field and of a group of stacked hint
 * rows. Each widget is built at a fixed frame, added to the window and settled, because the
 * expected frames are those after layout. Texts set before the widget joins a window must still
 * reach its labels and inputs.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"
#include "widgets/hintfield/IMHintTextField.h"

using HintTextFieldTest = WidgetTest;

TEST_F(HintTextFieldTest, SingleFieldRow) {
    auto f = ui::make<IMHintTextField>(ui::Rect(10, 100, 300, 44));
    f->setHintText("手机号");
    f->setPlaceHolder("请输入手机号");
    window->addSubview(f);
    ui::drive::settle();
    // The columns add up to the full width: the label ends at 5 + 65 = 70, the line stands at 75,
    // and the input runs from 80 to 80 + 220 = 300. The line is half the height, 22 of 44, so
    // centring puts it at y 11.
    EXPECT_EQ(f->hintLab->frame(), ui::Rect(5, 0, 65, 44));
    EXPECT_EQ(f->lineView->frame(), ui::Rect(75, 11, 0.5, 22));
    EXPECT_EQ(f->inputText->frame(), ui::Rect(80, 0, 220, 44));
    EXPECT_EQ(f->hintLab->text(), "手机号");
    EXPECT_EQ(f->inputText->placeholder(), "请输入手机号");
    EXPECT_EQ(f->layer().cornerRadius(), 5);
    EXPECT_EQ(f->layer().borderWidth(), 0.5);
    EXPECT_EQ(ui::drive::type(*f->inputText, "13800138000"), 11u);
    EXPECT_EQ(f->inputText->text(), "13800138000");
}

TEST_F(HintTextFieldTest, GroupRowsLinesAndTexts) {
    auto g = ui::make<IMHintTextFieldGroup>(2, ui::Rect(10, 100, 300, 100));
    g->setHintTextAry({"新 密 码", "确认密码"});
    g->setPlaceHolderAry({"6 - 16个字符", "请再次输入密码"});
    window->addSubview(g);
    ui::drive::settle();
    ASSERT_EQ(g->lineViewAry.size(), 1u);
    EXPECT_EQ(g->lineViewAry[0]->frame(), ui::Rect(0, 49, 300, 0.5));
    EXPECT_EQ(g->labAry[1]->frame(), ui::Rect(5, 50, 65, 50));
    // Two rows share 100 points, so each is 50 high. The upright line is half of that, 25, centred
    // at 12.5, and the second row adds 50 to give 62.5.
    EXPECT_EQ(g->vLineViewAry[0]->frame(), ui::Rect(75, 12.5, 0.5, 25));
    EXPECT_EQ(g->vLineViewAry[1]->frame(), ui::Rect(75, 62.5, 0.5, 25));
    EXPECT_EQ(g->textFieldAry()[1]->frame(), ui::Rect(80.5, 50, 220, 50));
    EXPECT_EQ(g->labAry[0]->text(), "新 密 码");
    EXPECT_EQ(g->textFieldAry()[1]->placeholder(), "请再次输入密码");

    auto three = ui::make<IMHintTextFieldGroup>(3, ui::Rect(0, 0, 300, 150));
    three->setHintTextAry({"a", "b"});  // too few: nothing changes
    EXPECT_EQ(three->labAry[0]->text(), "");
    // Surplus entries are ignored; the first three fill the three labels.
    three->setHintTextAry({"a", "b", "c", "d"});
    EXPECT_EQ(three->labAry[2]->text(), "c");
    window->addSubview(three);
    ui::drive::settle();
    ASSERT_EQ(three->lineViewAry.size(), 2u);
    EXPECT_EQ(three->lineViewAry[1]->frame(), ui::Rect(0, 100, 300, 0.5));

    // Lines go only between rows, so n rows have n - 1 of them and a single row has none.
    auto one = ui::make<IMHintTextFieldGroup>(1, ui::Rect(0, 0, 300, 44));
    EXPECT_TRUE(one->lineViewAry.empty());
}
