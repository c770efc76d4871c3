#include "scenario/EditedInput.h"

#include "ui/Driver.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::Rect;

class EditedInputTest : public ::testing::Test {
protected:
    void SetUp() override { window = ui::drive::resetForTesting(); }
    void TearDown() override { ui::drive::resetForTesting(); }

    // A field at FRAME in HOLDER (the window when none), being edited: the keyboard is up.
    std::shared_ptr<ui::TextField> editedField(const Rect& frame, ui::View* holder = nullptr) {
        auto field = ui::make<ui::TextField>(frame);
        (holder ? holder : window.get())->addSubview(field);
        field->becomeFirstResponder();
        ui::drive::settle();
        return field;
    }

    std::string cut() { return scenario::look::editedInputCut(*window); }

    std::shared_ptr<ui::Window> window;
};

// The keyboard's top is at 352 (a 568-point screen, a 216-point keyboard).
TEST_F(EditedInputTest, AFieldThatDoesNotShowWholeIsFound) {
    struct Case {
        Rect frame;
        const char* found;  // nullptr: shows whole
    };
    const Case cases[] = {
        {Rect(20, 100, 280, 40), nullptr},
        {Rect(20, 312, 280, 40), nullptr},
        {Rect(20, 330, 280, 40), "TextField at (20 330; 280 40) runs below the keyboard's top at 352"},
        {Rect(20, 500, 280, 40), "runs below the keyboard's top at 352"},
        {Rect(-30, 100, 280, 40), "TextField at (-30 100; 280 40) runs outside the window"},
        {Rect(60, 100, 280, 40), "runs outside the window"},
    };
    for (const Case& c : cases) {
        auto field = editedField(c.frame);
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        const std::string found = cut();
        if (c.found) EXPECT_NE(found.find(c.found), std::string::npos) << c.frame.y() << ": " << found;
        else EXPECT_EQ(found, "") << c.frame.y();
        field->resignFirstResponder();
        field->removeFromSuperview();
    }
    // Nothing being edited: nothing to find.
    ui::drive::settle();
    EXPECT_EQ(cut(), "");
}

TEST_F(EditedInputTest, AFieldCutByTheListHoldingItIsFound) {
    auto list = ui::make<ui::ScrollView>(Rect(0, 64, 320, 200));
    list->setContentSize({320, 600});
    window->addSubview(list);
    auto field = editedField(Rect(20, 180, 280, 40), list.get());
    EXPECT_NE(cut().find("TextField at (20 244; 280 40) is cut by the ScrollView holding it at (0 64; 320 200)"),
              std::string::npos)
        << cut();
    // Scrolled into view it shows whole.
    list->setContentOffset({0, 100});
    ui::drive::settle();
    EXPECT_EQ(cut(), "");
    // Scrolled past it, it is cut at the top.
    list->setContentOffset({0, 200});
    ui::drive::settle();
    EXPECT_NE(cut().find("is cut by the ScrollView holding it"), std::string::npos) << cut();
}

// A view that clips what it holds cuts the field as a list does; one that does not clip leaves it whole.
TEST_F(EditedInputTest, AFieldCutByAClippingViewHoldingItIsFound) {
    for (const bool clips : {true, false}) {
        SetUp();
        auto holder = ui::make<ui::View>(Rect(0, 100, 320, 16));
        holder->setClipsToBounds(clips);
        window->addSubview(holder);
        editedField(Rect(20, 0, 280, 44), holder.get());
        if (clips)
            EXPECT_NE(cut().find("TextField at (20 100; 280 44) is cut by the View holding it at (0 100; 320 16)"),
                      std::string::npos)
                << cut();
        else
            EXPECT_EQ(cut(), "");
    }
}

// A text view is judged by its caret's line: a tall one may run under the keyboard.
TEST_F(EditedInputTest, ATextViewIsJudgedByItsCaretLine) {
    auto view = ui::make<ui::TextView>(Rect(0, 64, 320, 440));
    window->addSubview(view);
    view->becomeFirstResponder();
    ui::drive::settle();
    EXPECT_EQ(cut(), "");
    // Lines enough to bring the caret under the keyboard's top, with the view's own scroll held.
    std::string text;
    for (int i = 0; i < 16; ++i) text += "line " + std::to_string(i) + "\n";
    view->setText(text);
    view->setContentOffset({0, 0});
    ui::drive::settle();
    EXPECT_NE(cut().find("the caret's line of TextView at "), std::string::npos) << cut();
    EXPECT_NE(cut().find("runs below the keyboard's top at 352"), std::string::npos) << cut();
}

}  // namespace
