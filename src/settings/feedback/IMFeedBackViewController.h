#pragma once

#include "foundation/ObserverToken.h"
#include "settings/feedback/IMFeedBackProxy.h"
#include "ui/TextView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class ScrollView;
class TextField;
class View;
}  // namespace ui

// "意见反馈": a comment of 15 to 380 UTF-16 units and an optional phone number, sent in one
// GET; the success alert shows at once and the screen leaves when it is confirmed.
class IMFeedBackViewController : public IMBaseViewController,
                                 public ui::TextViewDelegate,
                                 public IMFeedBackProxyDelegate {
public:
    static constexpr size_t kMinLength = 15;
    static constexpr size_t kMaxLength = 380;

    IMFeedBackViewController();
    ~IMFeedBackViewController() override;
    std::string typeName() const override { return "IMFeedBackViewController"; }

    void viewDidLoad() override;
    void initTextView();
    void commitFeedBack();
    // Whether the comment may be sent; a refused one shows its hint.
    bool verifyMsg(const std::string& comment);
    void verifyFail(const std::string& text) override;
    void feedBackSuccess(const std::string& text) override;
    void textViewDidChange(ui::TextView& view) override;
    void keyboardWillChangeFrame(const ui::Rect& endFrame);
    void resizeCurViewWithKeyboardBounds(const ui::Rect& endFrame);
    void touchesBegan(const ui::Touch& touch) override;

    std::shared_ptr<IMFeedBackProxy> feedBackProxy;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::View> textContainerView;
    std::shared_ptr<ui::Label> feedbackLabel;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Label> placeHolderView;
    std::shared_ptr<ui::View> phoneContainerView;
    std::shared_ptr<ui::Label> phoneLabel;
    std::shared_ptr<ui::TextField> phoneTextField;

private:
    fd::ObserverToken keyboardObserver_;
};
