/*
 * Turns voice recordings and picked pictures into chat messages, and shows a picture full screen.
 * A picture is saved to a file, stored as a row, queued under a sequence number, added to the list
 * and then given to the upload proxy. The proxy's callbacks all end in applyProgress, which finds
 * the message again by its msgId. The full-screen part keeps one view in fullImageView, which
 * grows from frame_first and shrinks back to it.
 */
#include "chat/screen/IMChatViewController.h"

#include "base/DataAdditions.h"
#include "net/report/IMReport.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/voice/ChatVoiceRecording.h"
#include "connection/chat/ChatSendOutcome.h"
#include "foundation/AppFolders.h"
#include "foundation/Bundle.h"
#include "pictures/IMAlbumViewController.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "chat/support/ChatBasics.h"

void IMChatViewController::voiceRecorderBegin(IMChatToolView&) {
    if (voiceRecod) voiceRecod->voiceRecorderBegin();
}

void IMChatViewController::voiceRecorderEndCancel(IMChatToolView&, bool cancel) {
    if (voiceRecod) voiceRecod->voiceRecorderEndCancel(cancel);
}

void IMChatViewController::voiceMessageAdded(const std::shared_ptr<IMUIMessageModel>& message) {
    // The row is queued before the message is shown, so the message already carries the number
    // under which the server's reply will look for it in sendMsgQueue_. Its time comes from a
    // model built out of the row, the same conversion pickerPhoto uses.
    IMDBMsgLogObject row = rowOf(*message);
    message->msgSeq = addToSendMsgQueue(row);
    message->time = IMUIMessageModel::createFromDBMsgObj(row)->time;
    addUIMsgToMsgFrame(message);
    addInterTipMsg(&row);
    reloadAndScroll(true);
    checkLastFootMark();
}

void IMChatViewController::pickerPhoto(const std::shared_ptr<ui::Image>& picture) {
    // An album file that gave no image ends here without a hint, and the caller goes on with its
    // next item.
    if (!picture) return;
    auto jpeg = picture->jpegData(1.0);
    if (!jpeg) return;
    std::string bytes(jpeg->begin(), jpeg->end());
    // The name is the MD5 of the JPEG bytes, so picking the same picture twice leads to the same
    // file name. The message keeps the name without ".jpg"; the extension is added only for the
    // file.
    std::string name = DataAdditions::to_md5(bytes);
    if (IMLocalFileManager::imSaveFileWithData(bytes, name + ".jpg") != IMLocalFileManager::kSuccess) {
        IMUIUtility::showFailedHintCompletionBlock(chat::text("chat_send_failed"), nullptr);
        return;
    }
    auto model = std::make_shared<IMUIMessageModel>();
    // Type 3 is what applyProgress looks for and what resendMessage hands to the image upload
    // proxy.
    model->contentType = 3;
    model->fileName = name;
    model->showName = contactObj->account.value_or("");
    model->userId = std::to_string(contactObj->uid_int64());
    IMDBMsgLogObject row = model->toDBMsgObj();
    row.send_status = 1;  // until the server acknowledges it, also if the process ends first
    auto db = IMPrivateDatabaseManageObject::create();
    // Storing comes before queueing and showing. If it fails, the saved file stays but no message
    // is queued, shown or uploaded.
    if (!db->msgLogProxy || !db->msgLogProxy->addMsgLog(row)) {
        IMUIUtility::showFailedHintCompletionBlock(chat::text("chat_send_failed"), nullptr);
        return;
    }
    ChatSendOutcome::begin(*row.msgid);
    int32_t seq = addToSendMsgQueue(row);
    // The bubble is built from the row after it was stored, so it shows the stored values. The row
    // does not hold the queue number, so msgSeq is set by hand.
    auto shown = IMUIMessageModel::createFromDBMsgObj(row);
    shown->progressNum = 0;
    shown->msgSeq = seq;
    addUIMsgToMsgFrame(shown);
    reloadAndScroll(true);
    // The upload starts after the message has joined allMessagesFrame, because applyProgress
    // searches that list and skips ids it does not find there.
    IMChatUploadImgProxy::sharedInstance().upLoadFileWithUIMsgModel(shown);
    checkLastFootMark();
}

void IMChatViewController::pickerPhotoCancel(IMChatToolView& toolView) {
    toolView.messageText->becomeFirstResponder();
}

void IMChatViewController::openAlbum() {
    auto album = IMAlbumViewController::albumViewController();
    // Going past this limit is answered by arriveMaxPhotoCountLimit.
    album->maxPhotoCount = 8;
    album->albumViewControllerDelegate = self();
    presentViewController(album, true);
}

void IMChatViewController::photoBrowserSelectCompleteAndSelectedAssets(
    IMAlbumViewController& album, const std::vector<std::shared_ptr<IMPhotoItem>>& items) {
    chat::report("tjob_chat_upload_pic_done_btn_click");
    const std::string documents = fd::AppFolders::shared().documents() + "/";
    // Each picture becomes a message of its own, in the order of the items, and one that fails
    // does not stop the others. photoUrl is a path relative to the documents folder.
    for (const auto& item : items)
        if (item) pickerPhoto(ui::Image::fromFile(documents + item->photoUrl));
    album.dismissViewController(true);
}

void IMChatViewController::photoBrowserSelectCancel(IMAlbumViewController& album) {
    chat::report("tjob_chat_upload_pic_cancle_btn_click");
    album.dismissViewController(true);
}

void IMChatViewController::photoBrowserBackClick(IMAlbumViewController&) {
    // Only records the event; unlike a cancel, it leaves the album open.
    chat::report("tjob_chat_upload_pic_back_btn_click");
}

void IMChatViewController::photoBrowserReView(IMAlbumViewController&) {
    chat::report("tjob_chat_upload_pic_preview_btn_click");
}

void IMChatViewController::arriveMaxPhotoCountLimit(IMAlbumViewController& album) {
    IMUIUtility::showAlertHintCompletionBlockAndView(chat::text("chat_upLoad_img_alert"), nullptr, album.view());
}

void IMChatViewController::accessAssetsLibraryFailAndMessageAndErrorType(IMAlbumViewController&,
                                                                         const std::string&, long code) {
    // Either code selects the text about settings, and any other code the general one: -3312 gives
    // "photo_setting_alert", -1 gives "photo_access_failed".
    bool denied = code == -3311 || code == -3312;
    // The hint helper has no details line: title and details share the one text.
    IMUIUtility::showFailedHintCompletionBlock(
        chat::text("photo_inaccessable_alert") + "\n" +
            chat::text(denied ? "photo_setting_alert" : "photo_access_failed"),
        nullptr);
}

// Copies the numbers from a map keyed by message id onto the shown picture messages. Messages the
// map does not name keep their number, and the table is reloaded once after the loop.
void IMChatViewController::applyProgress(const Progress& progress) {
    for (const auto& entry : allMessagesFrame) {
        const auto& m = entry->message();
        if (m->contentType != 3) continue;
        auto it = progress.find(m->msgId);
        if (it == progress.end()) continue;
        m->progressNum = it->second;
        // -2 is the failure mark and sets the same status 1 that senMsgTimeOut shows. Other
        // values, such as 40, change only the number; status 0 comes with the server's reply.
        if (it->second == -2) m->sendStatus.set(1);
    }
    mTableView->reloadData();
}

void IMChatViewController::uploadFileProgress(const Progress& progress) { applyProgress(progress); }

void IMChatViewController::uploadFileSuccessRespObjAndDic(const KdHTTPClient::Operation&, const IMHTTPReply&,
                                                          const Progress& progress) {
    // The upload proxy has sent the message itself, under the number the send list gave it.
    applyProgress(progress);
}

void IMChatViewController::uploadFileFailRespObjErrorAndDic(const KdHTTPClient::Operation&, const HttpError&,
                                                            const Progress& progress) {
    applyProgress(progress);
}

void IMChatViewController::showFullImage(const std::shared_ptr<ui::Image>& image) {
    hideKeyBoardNoScroll();
    // A second call is ignored while a picture is up. That includes the closing animation, since
    // the view leaves its superview only when that ends.
    if (fullImageView && fullImageView->superview()) return;
    fullImageView = ui::make<ui::ImageView>(frame_first);
    fullImageView->setBackgroundColor(ui::Color::clear());
    fullImageView->setUserInteractionEnabled(true);
    fullImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The controller owns the view and the view owns the recognizer, so a strong pointer here
    // would form a cycle and keep the screen alive.
    std::weak_ptr<IMChatViewController> weak = self();
    fullImageView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock()) s->closeFullImage();
    }));
    fullImageView->setImage(image);
    auto* window = view()->window();
    // Without a window the new view stays in the member but has no superview, so the next call
    // passes the check above and builds another.
    if (!window) return;
    window->addSubview(fullImageView);
    // The animation holds the view itself, so it does not depend on what the member holds later.
    auto shown = fullImageView;
    ui::View::animate(
        0.5,
        [shown] {
            shown->setFrame(ui::Screen::main().bounds());
            shown->setBackgroundColor(ui::Color::black());
        },
        [](bool) { ui::Application::shared().setStatusBarHidden(true); });
}

void IMChatViewController::closeFullImage() {
    auto shown = fullImageView;
    if (!shown) return;
    // Copied by value, so a later change of frame_first does not move the target of a running
    // animation.
    ui::Rect back = frame_first;
    ui::Application::shared().setStatusBarHidden(false);
    std::weak_ptr<IMChatViewController> weak = self();
    ui::View::animate(
        0.5, [shown, back] { shown->setFrame(back); },
        [shown, weak](bool) {
            shown->setBackgroundColor(ui::Color::clear());
            shown->removeFromSuperview();
            // The controller may be gone when the animation ends, and the member is cleared only
            // if it still holds the view just removed.
            if (auto s = weak.lock(); s && s->fullImageView == shown) s->fullImageView.reset();
        });
}
