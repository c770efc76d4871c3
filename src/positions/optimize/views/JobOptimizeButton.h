#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui { class Label; }

// The optimisation's big button, 250 x 44 whatever frame it is given: its text and colour follow
// its state (1 "一键优化" ... 6 "再次检测"; other states no text and no colour). It handles no touch
// itself: the banner watches it.
class JobOptimizeButton : public ui::View {
public:
    static constexpr double kWidth = 250;
    static constexpr double kHeight = 44;

    static std::shared_ptr<JobOptimizeButton> initWithFrame(const ui::Rect& frame);
    explicit JobOptimizeButton(const ui::Rect& frame);
    std::string typeName() const override { return "JobOptimizeButton"; }
    void setFrame(const ui::Rect& frame) override;

    uint64_t buttonState() const { return buttonState_; }
    // Asks for a new layout only when the state changes.
    void setButtonState(uint64_t state);

    // The state's text ("" for an unknown state) and background (none for an unknown state).
    static std::string textForState(uint64_t state);
    static std::optional<ui::Color> colorForState(uint64_t state);

    void layoutSubviews() override;

    std::shared_ptr<ui::View> bgImageView;
    std::shared_ptr<ui::Label> textLabel;

private:
    void build();
    uint64_t buttonState_ = 1;
};
