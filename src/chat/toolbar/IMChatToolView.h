/*
 * Declares the bar, its quick-reply cell and the delegate through which the bar reaches its
 * screen. Events leave the bar in two ways: recording and camera results go to the delegate, while
 * the business, interview and picture buttons run callbacks that the owner sets. The bar is itself
 * the delegate of its function panel and of the camera picker, so both report back to it first.
 */
#pragma once

#include "base/screen/IMTextField.h"
#include "chat/toolbar/IMChatFunctionView.h"
#include "photos/ImagePickerController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>

class IMChatToolView;

// Every method has a default, so a screen overrides just what it needs. Without
// toolViewHostController, however, the camera cannot open.
class IMChatToolViewDelegate {
public:
    virtual ~IMChatToolViewDelegate() = default;
    // The screen that presents the camera.
    virtual std::shared_ptr<ui::ViewController> toolViewHostController() { return nullptr; }
    // The picture is null when the picker returned no original image.
    virtual void pickerPhoto(const std::shared_ptr<ui::Image>& picture) {}
    virtual void pickerPhotoCancel(IMChatToolView&) {}
    virtual void voiceRecorderBegin(IMChatToolView&) {}
    // `cancel` is false when the finger was lifted inside the record button and true when it was
    // lifted outside.
    virtual void voiceRecorderEndCancel(IMChatToolView&, bool cancel) {}
};

// A row of the quick-reply list.
class IMFastReplyTooCell : public ui::TableViewCell {
public:
    explicit IMFastReplyTooCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMFastReplyTooCell"; }
    void layoutSubviews() override;
};

// The conversation's bottom bar, 260 high: the 44-point input row (voice switch, text field or
// hold-to-talk button, quick-reply and plus buttons) over two alternative lower areas, the
// quick-reply list and the function panel. The screen decides what shows and where the bar is.
class IMChatToolView : public ui::View,
                       public IMChatFunctionViewDelegate,
                       public photos::ImagePickerControllerDelegate {
public:
    using Action = std::function<void(ui::Button&)>;

    static std::shared_ptr<IMChatToolView> initWithFrameWithDelegate(const ui::Rect& frame,
                                                                     std::weak_ptr<IMChatToolViewDelegate> delegate);
    std::string typeName() const override { return "IMChatToolView"; }

    std::shared_ptr<ui::ImageView> inputBar;
    std::shared_ptr<ui::Button> recordBtnLeft;
    std::shared_ptr<IMTextField> messageText;
    std::shared_ptr<ui::Button> recordBtn;
    std::shared_ptr<ui::Button> btnFastMsg;
    std::shared_ptr<ui::Button> btnFunction;
    // The bar sets the frame, background and footer; the rows have to come from the owner.
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> btnEditFastMsg;
    std::shared_ptr<IMChatFunctionView> functionView;
    // Weak, so the bar does not keep its screen alive. It is locked for each event.
    std::weak_ptr<IMChatToolViewDelegate> delegate;

    // Meant to run once, from the factory. Another call would create and add a second set of
    // subviews on top of the first.
    void prepareMsgBar();
    void initChatTextBar();
    void initToolBtnAction();
    static std::vector<IMChatFunctionModel> returnArrFunctionData();
    // Passes the focus to the text field and returns the field's answer.
    bool becomeFirstResponder() override;
    void openCamera();
    void recordStart();
    void recordStop();
    void recordCancel();
    void actionClickAndBtn(long tag, ui::Button& button) override;
    // Setting an action replaces the earlier one. An action left unset makes its button do nothing
    // beyond any usage report.
    void funBusinessAction(Action action) { business_ = std::move(action); }
    void funPictureAction(Action action) { picture_ = std::move(action); }
    void funInterViewAction(Action action) { interview_ = std::move(action); }

    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController&,
                                                           const photos::MediaInfo& info) override;
    bool imagePickerControllerDidCancel(photos::ImagePickerController&) override;

private:
    Action business_, picture_, interview_;
    // Set while the camera is in use and cleared by both the finish and the cancel method.
    std::shared_ptr<photos::ImagePickerController> picker_;
};
