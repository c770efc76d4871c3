#pragma once

#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fd { class Timer; }
namespace ui {
class ImageView;
class TextLayer;
}

class OptimizetionAnimationDelegate {
public:
    virtual ~OptimizetionAnimationDelegate() = default;
    // 1 success, 2 failure.
    virtual void completeAnimation(uint64_t type) { (void)type; }
};

// The course's percentage: a green disc whose number counts from 0 to 90 % over 3 s; it ends at
// 100 % on success or "优化失败" in red on failure, whichever comes later of the count and the
// outcome (`setType:`). Square frame.
class TextAnimationView : public ui::View {
public:
    enum Type : uint64_t { kUnknown = 0, kSuccess = 1, kFailure = 2 };
    static constexpr double kDiscSize = 106;
    static constexpr double kCountDuration = 3.0;
    static constexpr double kFinalDuration = 0.3;
    static constexpr double kFadeDuration = 1.5;

    static std::shared_ptr<TextAnimationView> initWithFrame(const ui::Rect& frame);
    using ui::View::View;
    ~TextAnimationView() override;
    std::string typeName() const override { return "TextAnimationView"; }

    // Runs the count-up from "0%".
    void showAnimation();
    uint64_t type() const { return type_; }
    // The outcome; shown at once when the count-up has already ended.
    void setType(uint64_t type);
    // Tells the delegate the outcome.
    void completeAnimation();

    void setDelegate(std::weak_ptr<OptimizetionAnimationDelegate> d) { delegate = std::move(d); }
    std::weak_ptr<OptimizetionAnimationDelegate> delegate;

    // The text shown now (mid-animation too) and the model text.
    std::string shownText() const;
    const std::shared_ptr<ui::TextLayer>& textLayer() const { return textLayer_; }
    const std::shared_ptr<ui::ImageView>& backView() const { return backView_; }
    bool animationStop() const { return animationStop_; }

    // "%d％" with a full-width percent sign.
    static std::string percentText(int value);

private:
    void build();
    void animationDidStop(bool finished);
    void finish();

    std::shared_ptr<ui::ImageView> backView_;
    std::shared_ptr<ui::TextLayer> textLayer_;
    std::shared_ptr<fd::Timer> completeTimer_;
    uint64_t type_ = kUnknown;
    bool animationStop_ = false;
    unsigned run_ = 0;  // which showAnimation a count-up's end belongs to
};
