/*
 * Declares a panel of two captions with values, to be created through initWithFrame() and then
 * filled by its setters. Captions and values can be set together, or the values alone when only
 * they change.
 */
#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

class JobMainSearchViewController;

// The search home's quota header: two captions, each followed by its value. A tap on it
// closes the keyboard through the home.
class JobMainSearchAboveView : public ui::View {
public:
    using ui::View::View;
    // The inherited constructors leave the label pointers null, and layoutSubviews() dereferences
    // them, so use this factory.
    static std::shared_ptr<JobMainSearchAboveView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobMainSearchAboveView"; }

    void setParentViewCtr(std::weak_ptr<JobMainSearchViewController> parent) { parentViewCtr = std::move(parent); }
    void reSetPointShowTextPointTextLeftMoneyShowTextLeftMoneyText(const std::string& pointShowText,
                                                                   const std::string& pointText,
                                                                   const std::string& leftMoneyShowText,
                                                                   const std::string& leftMoneyText);
    void setPointTextLeftMoneyText(const std::string& pointText, const std::string& leftMoneyText);

    // Weak, so the panel does not keep the home screen alive.
    std::weak_ptr<JobMainSearchViewController> parentViewCtr;
    std::shared_ptr<ui::Label> pointShowLabel, pointLabel, leftMoneyShowLabel, leftMoneyLabel;

    void layoutSubviews() override;
};
