#pragma once

#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class JobNoDataViewDelegate {
public:
    virtual ~JobNoDataViewDelegate() = default;
    virtual void jobNoDataClick() {}
};

// The empty-list placeholder: a picture, a message and, optionally, an orange action
// button, centred in the view by the main screen's width; a tap anywhere is reported.
class JobNoDataView : public ui::View {
public:
    explicit JobNoDataView(const ui::Rect& frame);
    ~JobNoDataView() override;
    std::string typeName() const override { return "JobNoDataView"; }

    std::weak_ptr<JobNoDataViewDelegate> delegate;

    // The button shows only for a real title (not empty, "null" in any case or "(null)")
    // with an action.
    void showNoDataViewWithStrTextBtnTargetSelector(const std::string& text, const std::optional<std::string>& buttonTitle,
                                                    std::function<void()> action);
    void showNoDataView() { setHidden(false); }
    void hideNoDataView() { setHidden(true); }
    void tap();

    // Subviews, made on first use.
    ui::View& backView();
    ui::ImageView& imageView();
    ui::Label& textLab();
    ui::Button& button();
    bool hasButton() const { return button_ != nullptr; }

private:
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> textLab_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::TapGestureRecognizer> oneTapRecognizer_;
};

// The messaging side's empty-list view: a centred brown title and an optional grey detail.
class IMWarnMessageView : public ui::View {
public:
    IMWarnMessageView(const ui::Rect& frame, const std::string& title, const std::string& detail);
    IMWarnMessageView(const ui::Rect& frame, const std::string& title);
    std::string typeName() const override { return "IMWarnMessageView"; }

    std::optional<std::string> titleStr;
    std::optional<std::string> detailStr;
    std::shared_ptr<ui::Label> titleLab;
    std::shared_ptr<ui::Label> detailLab;  // none with a title only

    void setTitleStr(const std::optional<std::string>& text);
    void setDetailStr(const std::optional<std::string>& text);
};
