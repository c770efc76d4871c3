#pragma once

#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

// Stand-in for the invitations' guest tip bar, until that is built: it shows the text and
// keeps what it was given; a tap anywhere on it asks the guest to log in.
class JobFreeLoginTipView : public ui::View {
public:
    static std::shared_ptr<JobFreeLoginTipView> initWithFrame(const ui::Rect& frame);
    explicit JobFreeLoginTipView(const ui::Rect& frame);
    std::string typeName() const override { return "JobFreeLoginTipView"; }

    void setType(int value) { type = value; }
    void showViewWithTextKeyWithFont(const std::string& text, const std::string& key, std::optional<ui::Font> font);
    void tap();

    int type = 0;
    std::string text, key;
    std::optional<ui::Font> font;
    std::shared_ptr<ui::Label> label;
};
