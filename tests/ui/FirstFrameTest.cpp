#include "UiTest.h"

#include "ui/FirstFrame.h"

#include <string>
#include <vector>

namespace {

class FirstFrameTest : public UiTest {
protected:
    ui::FirstFrame& gate = ui::FirstFrame::shared();
    std::vector<std::string> ran;
    std::function<void()> note(const std::string& name) {
        return [this, name] { ran.push_back(name); };
    }
};

// Work waits until the first screen is shown, then runs on the loop, never inside the call that
// said so, once each and in the order it came; work that comes later is posted at once.
TEST_F(FirstFrameTest, WorkWaitsForTheFirstScreenThenRunsOnTheLoopInOrder) {
    gate.after(note("a"));
    gate.after(note("b"));
    ui::drive::settle();
    EXPECT_TRUE(ran.empty()) << "nothing is shown yet";
    EXPECT_EQ(gate.waitingCount(), 2u);

    gate.shown();
    EXPECT_TRUE(ran.empty()) << "it runs on the loop, not inside shown()";
    gate.after(note("c"));
    ui::drive::settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));

    gate.shown();  // a later frame
    gate.after(note("d"));
    EXPECT_EQ(ran.size(), 3u);
    ui::drive::settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(gate.waitingCount(), 0u);
}

// What a task asks for while the waiting work runs follows it in the same pass.
TEST_F(FirstFrameTest, WorkAskedForByWaitingWorkRunsAfterIt) {
    gate.after([this] {
        ran.push_back("first");
        gate.after(note("asked"));
    });
    gate.after(note("second"));
    gate.shown();
    fd::RunLoop::main().runOnce(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "asked"}));
}

// Leaving before the first screen, or before the posted run: what waits runs now, and the posted
// run later finds nothing left to run again.
TEST_F(FirstFrameTest, WorkStillWaitingRunsWhenAskedAndOnlyOnce) {
    struct Case {
        const char* name;
        bool shownFirst;
    } cases[] = {{"never shown", false}, {"shown, the posted run not yet come", true}};
    for (const auto& c : cases) {
        ui::drive::resetForTesting();
        ran.clear();
        gate.after(note("write"));
        if (c.shownFirst) gate.shown();
        gate.runWaiting();
        EXPECT_EQ(ran, std::vector<std::string>{"write"}) << c.name;
        ui::drive::settle();
        EXPECT_EQ(ran, std::vector<std::string>{"write"}) << c.name;
    }
}

// A reset forgets what waits and closes the gate again.
TEST_F(FirstFrameTest, AResetForgetsTheWaitingWorkAndTheShownScreen) {
    gate.shown();
    ui::drive::resetForTesting();
    EXPECT_FALSE(gate.isShown());
    gate.after(note("dropped"));
    ui::drive::resetForTesting();
    gate.shown();
    ui::drive::settle();
    EXPECT_TRUE(ran.empty());
}

}  // namespace
