#pragma once

#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

class IMCRMViewController;

// The overlay over the customer list while the keyboard is up: dim while nothing is typed,
// clear over results, light grey with "没有找到符合的联系人" when nothing matched. A tap closes
// the keyboard and keeps the results.
class IMSearchBlackView : public ui::View {
public:
    static constexpr const char* kNotFoundText = "没有找到符合的联系人";

    explicit IMSearchBlackView(const ui::Rect& frame);
    std::string typeName() const override { return "IMSearchBlackView"; }

    // Alpha 0.3 for black, else 1.
    void setBlackViewColor(const ui::Color& color);
    void setEmptyLableHidden(bool hidden);
    void grayViewClick();

    std::weak_ptr<IMCRMViewController> viewCtr;
    std::shared_ptr<ui::Label> emptyLable;
};
