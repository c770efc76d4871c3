#include "UiTest.h"

#include "ui/View.h"

using namespace ui;

// The clock counts seconds since 1970, so times are exact to about a microsecond.
using AnimationTest = UiTest;

TEST_F(AnimationTest, BlockAnimatesFromShownToNewValueOnTheClock) {
    auto v = make<View>(Rect(0, 0, 100, 100));
    window->addSubview(v);
    std::optional<bool> finished;
    View::animate(1.0, 0, AnimationCurve::Linear, [&] {
        v->setAlpha(0);
        v->setFrame(Rect(100, 0, 100, 100));
    }, [&](bool f) { finished = f; });
    EXPECT_EQ(v->alpha(), 0);  // the model value is the new one at once
    EXPECT_DOUBLE_EQ(v->layer().presentationOpacity(), 1);
    drive::advance(0.25);
    EXPECT_NEAR(v->layer().presentationOpacity(), 0.75, 1e-4);
    EXPECT_NEAR(v->presentationFrame().x(), 25, 1e-4);
    EXPECT_FALSE(finished.has_value());
    drive::advance(0.75);
    EXPECT_EQ(finished, true);
    EXPECT_EQ(v->presentationFrame(), Rect(100, 0, 100, 100));
    EXPECT_TRUE(v->layer().animationKeys().empty());
}

TEST_F(AnimationTest, CurvesDelayAndReplacement) {
    auto v = make<View>(Rect(0, 0, 10, 10));
    View::animate(1.0, 0.5, AnimationCurve::EaseInOut, [&] { v->setAlpha(0); });
    drive::advance(0.25);
    EXPECT_DOUBLE_EQ(v->layer().presentationOpacity(), 1);  // still waiting
    drive::advance(0.75);
    EXPECT_NEAR(v->layer().presentationOpacity(), 0.5, 1e-4);  // ease-in-out is symmetric
    drive::advance(0.2);
    EXPECT_LT(v->layer().presentationOpacity(), 0.5);

    // A second animation of the same property ends the first unfinished, and starts from
    // what was shown.
    auto w = make<View>(Rect(0, 0, 10, 10));
    std::vector<bool> results;
    View::animate(1.0, 0, AnimationCurve::Linear, [&] { w->setAlpha(0); }, [&](bool f) { results.push_back(f); });
    drive::advance(0.5);
    View::animate(1.0, 0, AnimationCurve::Linear, [&] { w->setAlpha(1); }, [&](bool f) { results.push_back(f); });
    ASSERT_EQ(results, std::vector<bool>{false});
    EXPECT_NEAR(w->layer().presentationOpacity(), 0.5, 1e-4);
    drive::advance(0.5);
    EXPECT_NEAR(w->layer().presentationOpacity(), 0.75, 1e-4);
    drive::advance(0.5);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

// A fade that has not begun shows exactly its start, one that has ended exactly its end: a view
// fading in from nothing is not drawn at all until it starts.
TEST_F(AnimationTest, EveryCurveStartsAndEndsExactly) {
    for (auto curve : {AnimationCurve::Linear, AnimationCurve::EaseIn, AnimationCurve::EaseOut, AnimationCurve::EaseInOut}) {
        EXPECT_EQ(applyCurve(curve, 0), 0) << int(curve);
        EXPECT_EQ(applyCurve(curve, 1), 1) << int(curve);
        auto v = make<View>(Rect(0, 0, 10, 10));
        v->setAlpha(0);
        View::animate(1.0, 0, curve, [&] { v->setAlpha(1); });
        EXPECT_EQ(v->layer().presentationOpacity(), 0) << int(curve);
    }
}

TEST_F(AnimationTest, BlockWithoutChangesStillCompletesAfterItsTime) {
    int calls = 0;
    View::animate(0.3, [] {}, [&](bool f) { calls += f ? 1 : 100; });
    drive::advance(0.29);
    EXPECT_EQ(calls, 0);
    drive::advance(0.01);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationTest, KeyframesAndGroupsWithFillForwards) {
    auto v = make<View>(Rect(0, 0, 100, 40));
    auto pos = Animation::keyframes("position", {{100, 20}, {42, 20}, {54, 20}, {50, 20}}, {0, 0.8, 0.9, 1}, 0.5);
    auto fade = Animation::basic("opacity", {0}, {1}, 0.5);
    auto group = Animation::group({pos, fade}, 0.5);
    group->removedOnCompletion = false;
    group->fillForwards = true;
    bool stopped = false;
    group->onStop = [&](bool f) { stopped = f; };
    v->layer().addAnimation(group);
    EXPECT_EQ(v->layer().presentationPosition().x, 100);
    drive::advance(0.2);  // 0.4 of the way: half of the first segment
    EXPECT_NEAR(v->layer().presentationPosition().x, 71, 1e-4);
    EXPECT_NEAR(v->layer().presentationOpacity(), 0.4, 1e-4);
    drive::advance(0.225);  // 0.85: half way from 42 to 54
    EXPECT_NEAR(v->layer().presentationPosition().x, 48, 1e-4);
    drive::advance(1.0);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(v->layer().animationKeys().size(), 1u);  // kept, showing its end
    EXPECT_EQ(v->layer().presentationPosition().x, 50);
    v->layer().removeAllAnimations();
    EXPECT_EQ(v->layer().presentationPosition().x, 50);
}

namespace {
// A free-standing layer whose custom value animates by itself and resets at the end.
struct FlashLayer : Layer {
    std::shared_ptr<Animation> actionForKey(const std::string& key) override {
        if (key != "flash" || floatValue("flash") == 0) return nullptr;
        auto a = Animation::basic("", {}, {}, 2.0);
        a->values.clear();
        a->onStop = [this](bool) { setFloatValue("flash", 0); };
        return a;
    }
};
}  // namespace

TEST_F(AnimationTest, FreeStandingLayersAskForImplicitActions) {
    auto layer = std::make_shared<FlashLayer>();
    layer->setFloatValue("flash", 1);
    drive::advance(1.0);
    EXPECT_NEAR(layer->presentationFloat("flash"), 0.5, 1e-4);
    drive::advance(1.0);
    EXPECT_EQ(layer->floatValue("flash"), 0);
    EXPECT_TRUE(layer->animationKeys().empty());
    drive::advance(5.0);  // the reset started nothing new
    EXPECT_TRUE(layer->animationKeys().empty());
}

// A completion that holds its view weakly no longer keeps it alive: a view freed while its
// animation runs has its completion run once, then, as not finished.
TEST_F(AnimationTest, ViewFreedMidAnimationCompletesOnceUnfinished) {
    std::vector<bool> finished;
    {
        auto v = make<View>(Rect(0, 0, 100, 100));
        window->addSubview(v);
        std::weak_ptr<View> weak = v;
        View::animate(1.0, [&] {
            v->setAlpha(0);
            v->setFrame(Rect(50, 0, 100, 100));
        }, [&finished, weak](bool f) { finished.push_back(f); });
        drive::advance(0.5);
        v->removeFromSuperview();
        EXPECT_TRUE(finished.empty());
    }
    EXPECT_EQ(finished, std::vector<bool>{false});
    drive::advance(2);
    EXPECT_EQ(finished, std::vector<bool>{false});
}
