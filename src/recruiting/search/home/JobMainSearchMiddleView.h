#pragma once

#include "base/screen/IMTextField.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "recruiting/search/JobSearchCustomBlackView.h"

#include <memory>
#include <string>

class JobMainSearchViewController;

// The search home's search box: the city button (with its spinner until a city shows), the
// keyword field and the search button.
class JobMainSearchMiddleView : public JobSearchCustomBlackView, public ui::TextFieldDelegate {
public:
    using JobSearchCustomBlackView::JobSearchCustomBlackView;
    static constexpr const char* kPlaceholder = "请输入职位名称";
    static constexpr const char* kLocateFailed = "定位失败";

    static std::shared_ptr<JobMainSearchMiddleView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobMainSearchMiddleView"; }

    void setMainSearchViewCtr(std::weak_ptr<JobMainSearchViewController> home) { mainSearchViewCtr = std::move(home); }
    // Stops the spinner and shows the city, the button as wide as its title.
    void setTitleForZoonBtn(const std::string& title);
    // Stops the spinner; the button reads "定位失败".
    void stopIndicatorViewRun();

    std::weak_ptr<JobMainSearchViewController> mainSearchViewCtr;
    std::shared_ptr<ui::Button> zoonBtn;
    std::shared_ptr<ui::ActivityIndicatorView> indicatorView;
    std::shared_ptr<IMTextField> searchTf;
    std::shared_ptr<ui::Button> searchBtn;

    void searchBtnClicked();
    bool textFieldShouldReturn(ui::TextField&) override;
    void layoutSubviews() override;

private:
    double zoonWidth_ = 60;
};
