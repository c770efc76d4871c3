/*
 * Declares the screen that composes and sends a post. The screen acts as its own delegate for the
 * picture chooser, the scroll view and the picture upload, so the chooser's measured size and the
 * uploaded addresses reach it through callbacks and not as return values. Of the failure texts,
 * the partial and total upload ones ask whether to go on, while the last asks the user to try
 * again.
 */
#pragma once

#include "net/upload/MutableImageUpLoadProxy.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ValueFwd.h"
#include "pictures/IMImageChooseView.h"
#include "ui/ScrollView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// This header holds these types only through shared_ptr, so declaring them is enough; code that
// uses their members needs their own headers.
class JobCircleImageChooseView;
class JobCircleProxy;
class JobPrivateDBManager;
class JobPublishStateMainView;

// "发动态": up to nine pictures, a text of up to 200 units and up to three topics; the pictures
// are uploaded one after the other, then the post is sent with their addresses and the place.
class JobPublishStateViewController : public IMBaseViewController,
                                      public IMImageChooseViewDelegate,
                                      public ui::ScrollViewDelegate,
                                      public MutableImageUpLoadProxyDelegate {
public:
    static constexpr const char* kChangedNotification = "CircleStateChanged";
    static constexpr const char* kPartlyFailed = "部分图片上传失败，是否继续发送动态";
    static constexpr const char* kAllFailed = "图片上传失败，是否继续发布纯文字动态";
    static constexpr const char* kFailed = "发布失败，请重试";

    // Hands out shared ownership, which weakSelf depends on: a weak_ptr can only refer to an
    // object that some shared_ptr already owns.
    static std::shared_ptr<JobPublishStateViewController> init();
    ~JobPublishStateViewController() override;
    std::string typeName() const override { return "JobPublishStateViewController"; }

    void viewDidLoad() override;
    void backAction() override;
    void publishState();
    bool publishEnabled() const;
    void evaluatePublishButton();
    void textViewEdit(int state);
    void keyboadWillShow(const fd::Value& userInfo);
    void keyboardWillHide();

    // Chooser
    void imageSelectViewControlViewSelectButtonOnTap(IMImageChooseView&) override;
    void imageSelectViewLayoutCompleteMeasuringSize(IMImageChooseView&, ui::Size size) override;
    // Upload
    void uploadCompleteAndUserData(const std::optional<std::vector<std::string>>& urls,
                                   const std::any& userData) override;

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<JobCircleImageChooseView> imageChooseView;
    std::shared_ptr<JobPublishStateMainView> jobPublishStateMainView;
    std::shared_ptr<MutableImageUpLoadProxy> upLoadProxy;
    std::shared_ptr<JobPrivateDBManager> dbManager;
    int imageChooseHeight = 88;
    std::vector<std::string> imageUploadDatas;
    ui::Rect tmpScrollFrame;
    double tmpKeyboardHeight = 0;

    // The text as typed.
    std::string text() const;
    size_t pictureCount() const;

private:
    std::weak_ptr<JobPublishStateViewController> weakSelf();
    void sendPost(const std::vector<std::string>& addresses);
    void published(const fd::Value& result, bool ok);
    double contentHeight() const;
    std::shared_ptr<JobCircleProxy> proxy_;
    // Held by value, so the tokens exist as long as the screen does.
    std::vector<fd::ObserverToken> observers_;
};
