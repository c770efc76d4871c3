#include "display/InputMapper.h"

#include "foundation/Clock.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include "tests/ui/UiTest.h"

#include <gtest/gtest.h>

namespace {

using display::InputEvent;
using display::InputMapper;
using Kind = InputEvent::Kind;

InputEvent pointer(Kind kind, double x, double y) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

InputEvent wheel(double x, double y, double dx, double dy) {
    InputEvent e = pointer(Kind::Wheel, x, y);
    e.dx = dx;
    e.dy = dy;
    return e;
}

InputEvent text(std::string t) {
    InputEvent e;
    e.kind = Kind::Text;
    e.text = std::move(t);
    return e;
}

InputEvent key(ui::Key k) {
    InputEvent e;
    e.kind = Kind::Key;
    e.key = k;
    return e;
}

class InputMapperTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        button = ui::make<ui::Button>();
        button->setTitle("Go");
        button->setFrame(ui::Rect(20, 20, 200, 100));
        for (auto [event, count] : {std::pair{ui::TouchUpInside, &taps}, {ui::TouchUpOutside, &outside},
                                    {ui::TouchCancel, &cancels}})
            button->addTarget(this, [count = count](ui::Control&) { ++*count; }, event);
        window->addSubview(button);
        scroll = ui::make<ui::ScrollView>(ui::Rect(0, 200, 320, 300));
        scroll->setContentSize({320, 2000});
        window->addSubview(scroll);
        field = ui::make<ui::TextField>(ui::Rect(20, 520, 280, 40));
        window->addSubview(field);
        window->layoutIfNeeded();
    }
    double now() const { return fd::clock().now(); }

    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<ui::TextField> field;
    InputMapper input;
    int taps = 0, outside = 0, cancels = 0;
};

TEST_F(InputMapperTest, TheLeftButtonIsTheFinger) {
    struct Case {
        std::vector<InputEvent> events;
        int taps, outside, cancels;
    };
    const Case cases[] = {
        // Press and release on the button: one tap.
        {{pointer(Kind::PointerDown, 50, 50), pointer(Kind::PointerUp, 50, 50)}, 1, 0, 0},
        // Moved a little, still a tap: fingers are generous.
        {{pointer(Kind::PointerDown, 50, 50), pointer(Kind::PointerMove, 60, 55), pointer(Kind::PointerUp, 60, 55)}, 1, 0, 0},
        // Dragged far away before letting go: no tap.
        {{pointer(Kind::PointerDown, 50, 50), pointer(Kind::PointerMove, 300, 560), pointer(Kind::PointerUp, 300, 560)}, 0, 1, 0},
        // The window lost the mouse during the press: the touch is cancelled.
        {{pointer(Kind::PointerDown, 50, 50), pointer(Kind::FocusLost, 0, 0), pointer(Kind::PointerUp, 50, 50)}, 0, 0, 1},
        // Moves and a release without a press reach nothing.
        {{pointer(Kind::PointerMove, 50, 50), pointer(Kind::PointerUp, 50, 50)}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        taps = outside = cancels = 0;
        for (const auto& e : c.events) input.deliver(e, now());
        ui::drive::settle();
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(outside, c.outside);
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_FALSE(window->isTouching());
    }
}

TEST_F(InputMapperTest, TheWheelDragsAndNeverTaps) {
    // Turning towards the person shows what is further down, as a finger moving up would.
    EXPECT_TRUE(input.deliver(wheel(160, 300, 0, -1), now()));
    EXPECT_TRUE(input.deliver(wheel(160, 300, 0, -1), now()));
    EXPECT_TRUE(input.isWheeling());
    EXPECT_EQ(scroll->contentOffset().y, 2 * InputMapper::kPointsPerNotch);
    // Still turning: the drag goes on; idle for long enough: it ends.
    EXPECT_FALSE(input.tick(now() + InputMapper::kWheelIdleSeconds / 2));
    EXPECT_TRUE(input.tick(now() + InputMapper::kWheelIdleSeconds));
    EXPECT_FALSE(window->isTouching());
    ui::drive::advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 2 * InputMapper::kPointsPerNotch);

    // Over a button the wheel's drag ends cancelled, so it does not tap.
    input.deliver(wheel(50, 50, 0, 1), now());
    input.tick(now() + 1);
    EXPECT_EQ(taps, 0);
    // A press ends a wheel drag at once and starts its own touch.
    input.deliver(wheel(160, 300, 0, -1), now());
    input.deliver(pointer(Kind::PointerDown, 50, 50), now());
    input.deliver(pointer(Kind::PointerUp, 50, 50), now());
    EXPECT_FALSE(input.isWheeling());
    EXPECT_EQ(taps, 1);
    // The wheel does nothing while the button is held.
    input.deliver(pointer(Kind::PointerDown, 50, 50), now());
    EXPECT_FALSE(input.deliver(wheel(160, 300, 0, -1), now()));
    input.deliver(pointer(Kind::PointerUp, 50, 50), now());
}

TEST_F(InputMapperTest, KeysTypeIntoTheFirstResponder) {
    EXPECT_FALSE(input.deliver(text("a"), now()));  // nothing has the focus
    EXPECT_FALSE(input.deliver(key(ui::Key::Backspace), now()));
    input.deliver(pointer(Kind::PointerDown, 100, 540), now());
    input.deliver(pointer(Kind::PointerUp, 100, 540), now());
    ASSERT_TRUE(field->isEditing());
    EXPECT_TRUE(input.deliver(text("héllo"), now()));
    EXPECT_TRUE(input.deliver(text("世界"), now()));
    EXPECT_TRUE(input.deliver(key(ui::Key::Backspace), now()));
    EXPECT_EQ(field->text(), "héllo世");
    int returns = 0;
    field->addTarget(this, [&returns](ui::Control&) { ++returns; }, ui::EditingDidEndOnExit);
    EXPECT_TRUE(input.deliver(key(ui::Key::Return), now()));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(field->text(), "héllo世");

    auto notes = ui::make<ui::TextView>(ui::Rect(0, 0, 320, 100));
    window->addSubview(notes);
    ASSERT_TRUE(notes->becomeFirstResponder());
    input.deliver(text("a"), now());
    input.deliver(key(ui::Key::Return), now());
    input.deliver(text("b"), now());
    EXPECT_EQ(notes->text(), "a\nb");
}

}  // namespace
