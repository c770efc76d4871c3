#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Switch.h"

#include <functional>
#include <memory>
#include <string>

// A settings row built as a button: a title, an optional detail and tip, lines at top and
// bottom, and either a disclosure arrow (type 0, the row is tapped) or a switch (type 1, the
// switch is flipped). Other types wire nothing.
class IMItemWithAction : public ui::Button {
public:
    using Action = std::function<void()>;
    explicit IMItemWithAction(const ui::Rect& frame);
    std::string typeName() const override { return "IMItemWithAction"; }

    void initWithInfoTargetSelItemActionType(const std::string& title, Action action, unsigned type);
    void detailDefaultState();
    void switchDefalutBG();
    void layoutSubviews() override;

    unsigned currentType = 0;
    Action selector;
    std::shared_ptr<ui::Label> infoLabel, detailLabel, tipLabel;
    std::shared_ptr<ui::View> topLine, bottomLine;
    std::shared_ptr<ui::ImageView> arrowView;
    std::shared_ptr<ui::Switch> switchBtn;

private:
    void initDisplay();
};
