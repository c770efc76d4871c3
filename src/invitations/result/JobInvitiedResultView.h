#pragma once

#include "ui/View.h"

#include <memory>

class JobPreferRootAnimationView;
namespace ui {
class Label;
class TableView;
}

// The grab result's view: a 130-point head strip with the animated emblem and the count line,
// and the table of grabbed talents below it.
class JobInvitiedResultView : public ui::View {
public:
    static constexpr double kHeadHeight = 130;

    static std::shared_ptr<JobInvitiedResultView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobInvitiedResultView"; }

    std::shared_ptr<ui::View> headView;
    std::shared_ptr<JobPreferRootAnimationView> rootAnimation;
    std::shared_ptr<ui::Label> rtLabel;
    std::shared_ptr<ui::TableView> listView;

    using ui::View::View;

private:
    void build();
};
