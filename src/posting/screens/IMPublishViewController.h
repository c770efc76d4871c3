/*
 * Declares the posting form screen together with its scroll view and an optional listener for
 * failed validation. The screen takes on several roles at once: it receives the template, hosts
 * the form's controls and is the delegate of their text inputs, image bar and scroll view. Those
 * roles are handed out as pointers made from shared_from_this(), so an instance must be owned by a
 * shared pointer, as the factory ensures. The model is set before the view loads, whereas the form
 * and scroll view take shape once a template arrives.
 */
#pragma once

#include "foundation/ObserverToken.h"
#include "posting/controls/IMPubControlKinds.h"
#include "posting/templates/IMPubLishPostTemplateModel.h"
#include "posting/templates/IMPubTemplateControlProxy.h"
#include "posting/templates/IMPublishBaseProcessor.h"
#include "posting/templates/IMPublishForm.h"
#include "ui/ScrollView.h"
#include "pictures/IMImagesSelectBar.h"
#include "ui/TextField.h"
#include "widgets/text/IMTextView.h"
#include "widgets/IMBaseViewController.h"

#include <any>
#include <memory>

// The form's scroll view.
class IMPubScrollView : public ui::ScrollView {
public:
    std::string typeName() const override { return "IMPubScrollView"; }
};

// Lets a listener learn which item and rule stopped a submission. Both methods need overriding,
// since the callback is skipped while respondsToPublishCheckRgexFail() returns its default of
// false.
class IMPublishViewControllerDelegate {
public:
    virtual ~IMPublishViewControllerDelegate() = default;
    virtual bool respondsToPublishCheckRgexFail() const { return false; }
    virtual void publishCheckRgexFailWithItemAndRegDataAndMessage(const IMPublishItemRegModel& item,
                                                                  const IMPublishKVModel& reg,
                                                                  const std::string& message) {
        (void)item, (void)reg, (void)message;
    }
};

// A posting form built from a template: validates, collects and hands every event to the
// processor its opener names. A later template answer replaces the form it built before.
class IMPublishViewController : public IMBaseViewController,
                                public IMPubTemplateControlProtocol,
                                public IMPubFormHost,
                                public ui::TextFieldDelegate,
                                public IMTextViewDelegate,
                                public IMImagesSelectBarDelegate,
                                public ui::ScrollViewDelegate {
public:
    static std::shared_ptr<IMPublishViewController> initWithTemplateDataAndExtData(
        const std::shared_ptr<IMPubLishPostTemplateModel>& model, std::any extData);

    std::string typeName() const override { return "IMPublishViewController"; }

    // Weak, so the listener must be kept alive elsewhere; once it is gone the failure hint is
    // still shown.
    std::weak_ptr<IMPublishViewControllerDelegate> delegate;
    std::shared_ptr<IMPublishTempletModel> pubTemplateModel;
    // Supplies the title, template path, version and default values. When null, the load does not
    // start and the screen stays without a form.
    std::shared_ptr<IMPubLishPostTemplateModel> pubPostTemplateModel;
    std::shared_ptr<IMPublishBaseProcessor> basePublisProcessor;
    // Null until the first template has been built, so methods that scroll or resize check it
    // first.
    std::shared_ptr<IMPubScrollView> pubView;
    IMPublishForm form;  // control map, data dictionary, validation list, default-value map
    // Sum of the control heights from the last build, without the 20 points added to the content
    // size.
    float scrollheight = 0;
    // The scroll view's reference height for keyboard handling; it is not changed while the
    // keyboard animation shrinks the frame.
    float viewheight = 0;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction() override;

    void startPublishFlow();
    // A null templet leads to the shipped document, not straight to an error.
    void end(const std::shared_ptr<IMPublishTempletModel>& templet) override;
    // Must be called on the main thread, as it creates and attaches views.
    void loadTemplateXMLEndThread(const std::shared_ptr<IMPublishTempletModel>& templet);
    void requestRetryWithUserData(const fd::Value& userData) override;

    void pubEvent(IMPubControlProtocol& control);
    void kvoEvent(IMPubControlProtocol& control);
    void handleTapGesture(IMPubControlProtocol& control);

    void setDefaultValues(const fd::Value& values);
    // Returns null for a key the current form doesn't have. A rebuild replaces the controls, so
    // look them up again and don't hold on to the result.
    std::shared_ptr<IMPubControlProtocol> getRenderByKey(const std::string& key) const;
    void setPubViewContentSize(float height);
    void setScrollViewContentOffset(IMPubControlProtocol& control);
    void IMImagesSelectBarAddImageBtnClick() override;

    // Host of the controls.
    std::weak_ptr<ui::TextFieldDelegate> formTextFieldDelegate() override;
    std::weak_ptr<IMTextViewDelegate> formTextViewDelegate() override;
    std::weak_ptr<IMImagesSelectBarDelegate> formImagesSelectBarDelegate() override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void touchesBegan(const ui::Touch& touch) override;

private:
    void pubkeyboardWillChangeFrame(const fd::Value& userInfo);
    void endEditing();
    // Kept as a member so the loader lives on after startPublishFlow() returns; a retry replaces
    // it.
    std::shared_ptr<IMPubTemplateControlProxy> loader_;
    // Set in viewDidAppear() and reset in viewWillDisappear().
    fd::ObserverToken keyboardObserver_;
};
