#pragma once

#include "base/screen/IMTextField.h"
#include "foundation/ObserverToken.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "resumes/search/JobSearchCustomBlackView.h"

#include <memory>
#include <string>

class JobMainSearchViewController;

// The search home's search box: the city button (a spinner beside it until a city shows), the
// keyword field inside one rounded outline, and the search button.
class JobMainSearchMiddleView : public JobSearchCustomBlackView, public ui::TextFieldDelegate {
public:
    using JobSearchCustomBlackView::JobSearchCustomBlackView;
    ~JobMainSearchMiddleView() override;
    static constexpr const char* kPlaceholder = "请输入职位名称";
    static constexpr const char* kLocateFailed = "定位失败";

    static std::shared_ptr<JobMainSearchMiddleView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobMainSearchMiddleView"; }

    void setMainSearchViewCtr(std::weak_ptr<JobMainSearchViewController> home) { mainSearchViewCtr = std::move(home); }
    // Stops the spinner and shows the city, the button as wide as its title and the field after it.
    void setTitleForZoonBtn(const std::string& title);
    // Stops the spinner; the button reads "定位失败".
    void stopIndicatorViewRun();
    // Hands the keyword (or an empty text) to the home.
    void clickSearch();

    std::weak_ptr<JobMainSearchViewController> mainSearchViewCtr;
    std::shared_ptr<ui::Button> zoonBtn;
    std::shared_ptr<ui::ImageView> zoonArrow;
    std::shared_ptr<ui::ActivityIndicatorView> indicatorView;
    std::shared_ptr<IMTextField> searchTf;
    std::shared_ptr<ui::Button> searchBtn;
    std::shared_ptr<ui::View> outlineView;
    std::shared_ptr<ui::View> _lineView;
    // The field's text, kept in step with every change.
    std::string keyWord;
    double offsetY = 16.25;

    void textFieldDidBeginEditing(ui::TextField&) override;
    bool textFieldShouldReturn(ui::TextField&) override;
    void touchesBegan(const ui::Touch& t) override;
    void layoutSubviews() override;

private:
    double zoonWidth_ = 58;
    double fieldLeft_ = 86;
    double fieldWidthCut_ = 102;
    fd::ObserverToken textObservation_;
};
