#pragma once

#include "ui/View.h"

#include <memory>

class IMBaseViewController;
class JobInviteTalentManage;
class JobNoDataView;
namespace ui {
class Button;
class TableView;
}

// The grabbed list's view: the table, under it a 49-point foot bar with "find more talents",
// and, while the list is empty, a placeholder with "去优化" (which opens the manager tab) in
// place of the foot bar.
class JobAlreadyInviteView : public ui::View {
public:
    static constexpr double kFootHeight = 49;
    static constexpr int kManagerTab = 2;

    static std::shared_ptr<JobAlreadyInviteView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobAlreadyInviteView"; }
    using ui::View::View;
    ~JobAlreadyInviteView() override;

    void showListView();
    void showNoListView();
    // "去优化": the manager tab, this screen popped.
    void buttonClick();

    std::shared_ptr<ui::TableView> listView;
    std::shared_ptr<ui::Button> moreButton;
    std::shared_ptr<ui::View> footView;
    std::shared_ptr<JobNoDataView> jobNoDataView;
    std::weak_ptr<JobInviteTalentManage> manage;
    std::weak_ptr<IMBaseViewController> currentViewController;

private:
    void build();
};
