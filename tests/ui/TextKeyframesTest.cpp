/*
 * Checks which text a layer presents while a text keyframe animation runs, and that its own string
 * shows again once the animation ends or is removed. The manual clock fixes each moment, and
 * onStop tells the two endings apart: true for running out, false for removal.
 */
#include "UiTest.h"

#include "ui/TextKeyframes.h"
#include "ui/TextLayer.h"

using namespace ui;

using TextKeyframesTest = UiTest;

TEST_F(TextKeyframesTest, EachTextTakesAnEqualShareAndTheModelTextFollows) {
    auto layer = std::make_shared<TextLayer>();
    layer->setString("done");
    auto animation = textKeyframeAnimation({"a", "b", "c", "d"}, 2.0);
    std::optional<bool> finished;
    animation->onStop = [&](bool f) { finished = f; };
    layer->addAnimation(animation, "count");
    // Steps are increments, not times: they add up to 0, 0.49, 0.51, 1.01, 1.51 and 1.99 s. Four
    // texts in 2 s get 0.5 s each, so 0.49 and 0.51 straddle the first change.
    const std::vector<std::pair<double, std::string>> steps = {
        {0, "a"}, {0.49, "a"}, {0.02, "b"}, {0.5, "c"}, {0.5, "d"}, {0.48, "d"}};
    for (const auto& [step, text] : steps) {
        drive::advance(step);
        EXPECT_EQ(presentationString(*layer), text) << step;
    }
    EXPECT_FALSE(finished.has_value());
    drive::advance(0.1);
    EXPECT_EQ(finished, true);
    EXPECT_EQ(presentationString(*layer), "done");  // removed at the end: the model text shows
}

TEST_F(TextKeyframesTest, ARemovedOrOrdinaryAnimationShowsNoText) {
    auto layer = std::make_shared<TextLayer>();
    layer->setString("0%");
    auto animation = textKeyframeAnimation({"x", "y"}, 1.0);
    std::optional<bool> finished;
    animation->onStop = [&](bool f) { finished = f; };
    layer->addAnimation(animation, "count");
    drive::advance(0.6);
    EXPECT_EQ(presentationString(*layer), "y");
    layer->removeAllAnimations();
    EXPECT_EQ(finished, false);
    EXPECT_EQ(presentationString(*layer), "0%");

    // Same "string" key but numeric values, so there is no keyframe text and the layer's own
    // string is presented.
    auto plain = Animation::basic("string", {0}, {5}, 1.0);
    EXPECT_FALSE(textKeyframeAt(*plain, 0.5).has_value());
    layer->addAnimation(plain, "plain");
    drive::advance(0.5);
    EXPECT_EQ(presentationString(*layer), "0%");
}
