#pragma once

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

// The guest's tip strip over the top of a list: dark, translucent, a white line with its key
// word in orange; a tap on the line opens the login screen at once, the close button removes
// the strip. Type 0 is the nearby talents list, 1 the picture chat; the type only chooses the
// usage events.
class JobFreeLoginTipView : public ui::View {
public:
    static constexpr double kDefaultHeight = 45;

    static std::shared_ptr<JobFreeLoginTipView> initWithFrame(const ui::Rect& frame);
    explicit JobFreeLoginTipView(const ui::Rect& frame);
    ~JobFreeLoginTipView() override;
    std::string typeName() const override { return "JobFreeLoginTipView"; }

    void setType(unsigned value) { type = value; }
    // The text in FONT (the 30-pixel font when none), white; the first occurrence of KEY, when
    // given, in the brand orange.
    void showViewWithTextKeyWithFont(const std::string& text, const std::optional<std::string>& key,
                                     std::optional<ui::Font> font);
    // The close button: records the type's close event and takes the strip away.
    void hideView();
    // The line's tap: records the type's login event and opens the login screen.
    void needLogin();

    // Made, with the close button and the strip's login button, on first use. The login button
    // lies over the line and goes by its text.
    ui::Label& tipLabel();
    std::shared_ptr<ui::Button> closeButton;
    std::shared_ptr<ui::Button> loginButton;

    unsigned type = 0;
    double height = kDefaultHeight;
    // What was shown last.
    std::string text;
    std::optional<std::string> key;

private:
    std::shared_ptr<ui::Label> tipLabel_;
};
