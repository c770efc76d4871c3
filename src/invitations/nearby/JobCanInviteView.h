#pragma once

#include "ui/AttributedString.h"
#include "ui/View.h"
#include "widgets/placeholder/JobNoDataView.h"

#include <cstdint>
#include <memory>
#include <string>

class IMBaseViewController;
class IMPullDownMenu;
class JobFreeLoginTipView;
class JobPreferRadarLoadingView;
namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}

// The nearby talents page's visible parts: the 44-point head strip for the position filter,
// the talents table, the 49-point bottom bar (select-all, grabs left, the grab button), the
// empty state whose tap asks for a reload under the radar, the logo that flies from a grabbed
// row (it lives in the window) and, for a guest, the login tip. It holds no data.
class JobCanInviteView : public ui::View, public JobNoDataViewDelegate {
public:
    static constexpr double kHeadHeight = 44;
    static constexpr double kBarHeight = 49;
    static constexpr const char* kReloadNotification = "job_click_nodataview_forreload";
    static constexpr const char* kEmptyText = "暂无附近求职者，点击刷新试试~";
    static constexpr const char* kGuestTipText = "未登录状态下为您展示附近求职者";

    static std::shared_ptr<JobCanInviteView> initWithFrame(const ui::Rect& frame);
    explicit JobCanInviteView(const ui::Rect& frame);
    ~JobCanInviteView() override;
    std::string typeName() const override { return "JobCanInviteView"; }

    // Head strip and bottom bar shown, the table between them, the empty view hidden.
    void showListView();
    // The empty view over the whole page; head strip and bottom bar hidden.
    void showNoListView();
    // A new grab button: grey and inert below 1, orange-yellow and active from 1 on.
    void creatSubmitButtonWithCount(int32_t count);
    // The styled "grabs left" line of the given (markup) text.
    static ui::AttributedString changeToAttributeString(const std::string& text);
    // Takes the reload radar away at once.
    void resetRadarView();
    // The empty view's tap: asks the page to reload and covers the view with the radar.
    void reloadData();
    void jobNoDataClick() override { reloadData(); }
    // Lets the parts go: the empty view, the filter menu, the bar's line, the table, the
    // flying logo (out of the window) and the login tip.
    void clearView();

    // The guest's tip, made on first use.
    JobFreeLoginTipView& jobFreeLoginView();
    bool hasFreeLoginView() const { return jobFreeLoginView_ != nullptr; }
    // The empty-list view, made on first use.
    JobNoDataView& jobNoDataView();

    std::shared_ptr<ui::TableView> listView;
    std::shared_ptr<ui::View> headView;
    std::shared_ptr<IMPullDownMenu> sortMenu;
    std::shared_ptr<ui::Button> selectedAllBtn;
    std::shared_ptr<ui::Label> checkAllLabel;
    std::shared_ptr<ui::Label> selecedNumRTLabel;
    std::shared_ptr<ui::Button> submitButton;
    std::shared_ptr<ui::ImageView> parabolaView;
    std::shared_ptr<JobPreferRadarLoadingView> radarLoadingView;
    std::weak_ptr<IMBaseViewController> currentViewController;
    std::shared_ptr<ui::View> allChooseView;
    std::shared_ptr<ui::View> footLine;

private:
    void build();
    std::shared_ptr<JobFreeLoginTipView> jobFreeLoginView_;
    std::shared_ptr<JobNoDataView> jobNoDataView_;
};
