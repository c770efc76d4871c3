/*
 * Builds the conversation's bottom bar and turns its touches into delegate calls, callbacks and
 * usage reports. The factory creates the input row first, then the quick-reply table and the
 * function panel, which share the area below it. Panel clicks come back to the bar by tag: the
 * first three run callbacks set by the owner, the fourth opens the camera. Camera results and the
 * hold-to-talk button's touches go to the weakly held delegate, and are dropped when it has
 * expired.
 */
#include "chat/toolbar/IMChatToolView.h"

#include "net/report/IMReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "chat/support/ChatBasics.h"

namespace {

// An empty selectedImage means the button gets no separate picture for the selected state, as for
// the plus button.
std::shared_ptr<ui::Button> iconButton(const ui::Rect& frame, const std::string& image,
                                       const std::string& selectedImage) {
    auto b = ui::Button::withType(ui::ButtonType::Custom);
    b->setFrame(frame);
    b->setImage(ui::Image::named(image), ui::StateNormal);
    if (!selectedImage.empty()) b->setImage(ui::Image::named(selectedImage), ui::StateSelected);
    b->imageView().setContentMode(ui::ContentMode::ScaleAspectFit);
    return b;
}

}  // namespace

IMFastReplyTooCell::IMFastReplyTooCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void IMFastReplyTooCell::layoutSubviews() {
    // The base layout has to run first, because it may place the image view itself; the fixed
    // frame is set afterwards so that it is the one that stays.
    ui::TableViewCell::layoutSubviews();
    imageView().setFrame(ui::Rect(22, 11, 8, 8));
}

std::shared_ptr<IMChatToolView> IMChatToolView::initWithFrameWithDelegate(
    const ui::Rect& frame, std::weak_ptr<IMChatToolViewDelegate> delegate) {
    auto bar = ui::make<IMChatToolView>();
    // Only the origin of the given frame is used. The width is the screen's and the height is 260,
    // which is the 44 of the input row plus the 216 of the table.
    bar->setFrame(ui::Rect(frame.origin, ui::Size{chat::screenWidth(), 260}));
    // Building is kept out of the constructor because initToolBtnAction needs sharedSelf(), which
    // requires the bar to be owned by a shared pointer already. Nothing in the building steps
    // reads the bar's own delegate, so it can be set afterwards.
    bar->prepareMsgBar();
    bar->delegate = std::move(delegate);
    return bar;
}

void IMChatToolView::prepareMsgBar() {
    initChatTextBar();
    initToolBtnAction();
}

void IMChatToolView::initChatTextBar() {
    double W = chat::screenWidth();
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    layer().setBorderWidth(0.5);
    layer().setBorderColor(ui::Color::rgba(168 / 255.0, 153 / 255.0, 158 / 255.0));

    inputBar = ui::make<ui::ImageView>(ui::Rect(0, 0, W, 44));
    inputBar->setUserInteractionEnabled(true);
    inputBar->setBackgroundColor(ColorAdditions::imLightBkgColor());
    addSubview(inputBar);

    recordBtnLeft = iconButton(ui::Rect(10, 7, 30, 30), "im_sounds_normal", "im_keyboard_normal");
    recordBtnLeft->setAccessibilityLabel("语音");
    inputBar->addSubview(recordBtnLeft);

    // The width leaves room for the two buttons on the right. At W = 375 the field covers 49 to
    // 284, the quick-reply button 295 to 325 and the plus button 335 to 365. Changing one of these
    // frames means checking the others.
    messageText = ui::make<IMTextField>(ui::Rect(49, 7, W - 140, 30));
    // Half the height of 30, which makes the ends fully round. The record button uses the same
    // radius, so the two look alike when swapped.
    messageText->layer().setCornerRadius(15);
    messageText->layer().setBorderWidth(1);
    messageText->layer().setBorderColor(ui::Color::white(1, 0.8));
    messageText->setBackgroundColor(ui::Color::whiteColor());
    // An empty view used as padding: it keeps the text 10 points away from the rounded left end.
    messageText->setLeftView(ui::make<ui::View>(ui::Rect(0, 0, 10, 10)));
    messageText->setLeftViewMode(ui::TextFieldViewMode::Always);
    messageText->setReturnKeyType(ui::ReturnKeyType::Send);
    messageText->enablesReturnKeyAutomatically = true;
    messageText->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    inputBar->addSubview(messageText);

    recordBtn = ui::Button::withType(ui::ButtonType::Custom);
    // Takes the text field's frame, so the field's frame must be set before this line. The button
    // lies on top of the field and starts hidden; whoever shows one should hide the other.
    recordBtn->setFrame(messageText->frame());
    recordBtn->setTitle("按住说话", ui::StateNormal);
    recordBtn->setTitle("松开结束", ui::StateHighlighted);
    recordBtn->setTitleColor(ColorAdditions::imMidLightGrayColor());
    recordBtn->setBackgroundColor(ui::Color::lightGray());
    // One-pixel filled images stand in for a background colour per state, since setBackgroundColor
    // takes no state.
    recordBtn->setBackgroundImage(ui::Image::filled(ui::Size{1, 1}, 1, ColorAdditions::imLightBkgColor()),
                                  ui::StateNormal);
    recordBtn->setBackgroundImage(ui::Image::filled(ui::Size{1, 1}, 1, ColorAdditions::imMidLightBkgColor()),
                                  ui::StateHighlighted);
    recordBtn->layer().setCornerRadius(15);
    recordBtn->layer().setBorderWidth(1);
    recordBtn->layer().setBorderColor(ui::Color::white(1, 0.8));
    // Without clipping, the square background images would cover the rounded corners.
    recordBtn->setClipsToBounds(true);
    recordBtn->setHidden(true);
    // Pressing starts a recording. Lifting the finger inside the button ends it normally, and
    // lifting it outside cancels it.
    recordBtn->addTarget(this, [this](ui::Control&) { recordStart(); }, ui::TouchDown);
    recordBtn->addTarget(this, [this](ui::Control&) { recordStop(); }, ui::TouchUpInside);
    recordBtn->addTarget(this, [this](ui::Control&) { recordCancel(); }, ui::TouchUpOutside);
    inputBar->addSubview(recordBtn);

    btnFastMsg = iconButton(ui::Rect(W - 50 - 30, 7, 30, 30), "im_message_normal", "im_keyboard_normal");
    inputBar->addSubview(btnFastMsg);
    btnFunction = iconButton(ui::Rect(W - 10 - 30, 7, 30, 30), "add_normal", "");
    // The same picture as the normal state, so that a press does not change the icon.
    btnFunction->setImage(ui::Image::named("add_normal"), ui::StateHighlighted);
    btnFunction->setAccessibilityLabel("更多功能");
    inputBar->addSubview(btnFunction);
}

void IMChatToolView::initToolBtnAction() {
    double W = chat::screenWidth();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 44, W, 216), ui::TableViewStyle::Plain);
    tableView->setBackgroundColor(ui::Color::clear());
    auto footer = ui::make<ui::View>(ui::Rect(0, 0, W, 44));
    auto line = ui::make<ui::View>(ui::Rect(15, 0, W, 0.5));
    line->setBackgroundColor(ui::Color::lightGray());
    footer->addSubview(line);
    btnEditFastMsg = ui::Button::withType(ui::ButtonType::Custom);
    btnEditFastMsg->setFrame(ui::Rect(0, 0, 140, 44));
    btnEditFastMsg->setTitle(fd::Bundle::main().localizedString("msg_edit_fast_msg"));
    btnEditFastMsg->setTitleColor(ColorAdditions::imQvOrangeColor());
    footer->addSubview(btnEditFastMsg);
    // The edit button sits in the table's footer, so it follows the last quick reply and scrolls
    // with the list.
    tableView->setTableFooterView(footer);
    addSubview(tableView);

    // The panel is 160 high and starts at 44 like the table, so it covers the table's upper part.
    // It is added later and therefore lies in front; one of the two has to be hidden for the other
    // to be used properly.
    functionView = IMChatFunctionView::initWithFramePointAndModelArr(ui::Point{0, 44}, returnArrFunctionData());
    functionView->setBackgroundColor(ui::Color::rgba(248 / 255.0, 249 / 255.0, 251 / 255.0));
    // The panel keeps only a weak reference to the bar, so the bar owning the panel does not form
    // a cycle.
    functionView->delegate = std::static_pointer_cast<IMChatToolView>(sharedSelf());
    addSubview(functionView);
}

// The order of the returned items is a contract with actionClickAndBtn, which switches on the
// index: 0 business list, 1 interview, 2 picture, 3 camera. Only the first title depends on the
// selected industry. It is read when the bar is built, so a later change of industry does not
// alter the title of an existing bar.
std::vector<IMChatFunctionModel> IMChatToolView::returnArrFunctionData() {
    std::string key;
    switch (IMMemMgr::sharedInstance().userSelectedIndustryId) {
    case 0: key = "msg_house_list"; break;
    case 1: key = "msg_car_list"; break;
    case 2:
    case 3: key = "msg_other_list"; break;
    case 4: key = "msg_job_list"; break;
    // An unlisted industry leaves the key empty. The first button is still created, with an empty
    // title, so the other tags do not shift.
    default: break;
    }
    std::string title = key.empty() ? std::string() : fd::Bundle::main().localizedString(key);
    return {IMChatFunctionModel("im_job_list", "im_job_list_pressed", title),
            IMChatFunctionModel("im_job_interview", "im_job_interview_pressed", "邀请面试"),
            IMChatFunctionModel("im_chat_pic", "im_chat_pic_pressed", "图片"),
            IMChatFunctionModel("im_camera", "im_camera_pressed", "拍照")};
}

bool IMChatToolView::becomeFirstResponder() { return messageText->becomeFirstResponder(); }

void IMChatToolView::actionClickAndBtn(long tag, ui::Button& button) {
    switch (tag) {
    case 0:
        // Just the report is limited to industry 4; the callback below runs for every industry.
        if (IMMemMgr::sharedInstance().userSelectedIndustryId == 4) chat::report("tjob_chat_tool_info_btn_click");
        if (business_) business_(button);
        break;
    case 1:
        if (interview_) interview_(button);
        break;
    case 2:
        chat::report("tjob_chat_tool_send_pic_btn_click");
        if (picture_) picture_(button);
        break;
    case 3:
        chat::report("tjob_chat_tool_take_photo_btn_click");
        openCamera();
        break;
    default:
        break;
    }
}

void IMChatToolView::openCamera() {
    if (!photos::ImagePickerController::isSourceTypeAvailable(photos::ImagePickerSourceType::Camera)) {
        IMUIUtility::showFailedHintCompletionBlock("相机不可用！", [] {});
        return;
    }
    // The bar is a view and cannot present a screen itself, so it asks the delegate for a
    // controller. With no delegate or no controller, nothing is opened and no hint is shown.
    auto d = delegate.lock();
    auto host = d ? d->toolViewHostController() : nullptr;
    if (!host) return;
    // Kept in a member so that the picker stays owned until one of the two delegate methods below
    // releases it.
    picker_ = ui::make<photos::ImagePickerController>();
    picker_->sourceType = photos::ImagePickerSourceType::Camera;
    picker_->allowsEditing = false;
    picker_->delegate = std::static_pointer_cast<IMChatToolView>(sharedSelf());
    host->presentViewController(picker_, true);
}

void IMChatToolView::imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController& picker,
                                                                       const photos::MediaInfo& info) {
    auto image = info.originalImage;
    if (image) {
        FD_LOG("height = %f,width = %f", image->size().height, image->size().width);
        FD_LOG("height = %f,width = %f", image->size().height, image->size().width);
    }
    picker.dismissViewController(true);
    // Called even when the picker delivered no original image, so the delegate has to accept a
    // null picture.
    if (auto d = delegate.lock()) d->pickerPhoto(image);
    picker.delegate.reset();
    // Released last, because `picker` can refer to the very object that picker_ owns.
    picker_.reset();
}

bool IMChatToolView::imagePickerControllerDidCancel(photos::ImagePickerController& picker) {
    FD_LOG("imagePickerControllerDidCancel");
    picker.dismissViewController(true);
    // The same sequence as after a picked photo: dismiss, tell the delegate, detach, release. A
    // cancel hands over the bar instead of a picture.
    if (auto d = delegate.lock()) d->pickerPhotoCancel(*this);
    picker.delegate.reset();
    picker_.reset();
    return true;
}

void IMChatToolView::recordStart() {
    chat::report("tjob_lt_azsh_click");
    recordBtn->setBackgroundColor(ui::Color::rgba(187 / 255.0, 179 / 255.0, 164 / 255.0));
    if (auto d = delegate.lock()) d->voiceRecorderBegin(*this);
}

void IMChatToolView::recordStop() {
    recordBtn->setBackgroundColor(ui::Color::rgba(217 / 255.0, 210 / 255.0, 196 / 255.0));
    // False marks a normal end of the recording; recordCancel uses the same delegate method with
    // true.
    if (auto d = delegate.lock()) d->voiceRecorderEndCancel(*this, false);
}

void IMChatToolView::recordCancel() {
    if (auto d = delegate.lock()) d->voiceRecorderEndCancel(*this, true);
}
