/*
 * Drives one voice recorder for a conversation and makes a chat message of what it records. create
 * wires three objects: this one listens to the recorder, and the message proxy reports upload
 * results to a keeper shared by all recordings. Begin and end calls come from the screen, while
 * levels, finished files and errors come back through the recorder's delegate methods. A finished
 * file is checked, saved under its MD5, stored as a row already marked failed, then shown and
 * uploaded, in that order. Nothing is shown or sent if an earlier step fails.
 */
#include "chat/voice/ChatVoiceRecording.h"

#include "base/DataAdditions.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/voice/IMChatVoiceRecordTipView.h"
#include "foundation/Log.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "widgets/IMUIUtility.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Keeps the shown voice's mark as its stored row's, which the message proxy writes (also
// after the screen has gone).
class UploadStatusKeeper : public IMMsgProxyDelegate {
public:
    // Items that are not an IMUIMessageModel are passed over, since the cast then yields null.
    // Otherwise the shown message loses its failed mark.
    void uploadFileSuccess(const std::shared_ptr<ChatUploadItem>& item) override {
        if (auto m = std::dynamic_pointer_cast<IMUIMessageModel>(item)) m->sendStatus.set(0);
    }
    // The row stays failed (the proxy marked it); the shown message says so too.
    void uploadFileFail(const std::shared_ptr<ChatUploadItem>& item, const HttpError&) override {
        if (auto m = std::dynamic_pointer_cast<IMUIMessageModel>(item)) m->sendStatus.set(1);
    }
};

// One static keeper serves every ChatVoiceRecording. It has no state, so sharing costs nothing,
// and it lives on when the recording object that started an upload is gone.
std::shared_ptr<UploadStatusKeeper> statusKeeper() {
    static auto keeper = std::make_shared<UploadStatusKeeper>();
    return keeper;
}

}  // namespace

// The recorder gets this object as a weak delegate, so the two don't keep each other alive; that
// needs the shared_ptr to exist first, hence a factory and a private constructor. A limit of 0
// leaves the recorder's default of 30 in place.
std::shared_ptr<ChatVoiceRecording> ChatVoiceRecording::create(std::weak_ptr<ui::View> hostView,
                                                                std::string partnerId, std::string partnerName) {
    std::shared_ptr<ChatVoiceRecording> voice(new ChatVoiceRecording());
    voice->host_ = std::move(hostView);
    voice->partnerId_ = std::move(partnerId);
    voice->partnerName_ = std::move(partnerName);
    voice->recorder_ = IMVoiceRecorder::initWithMaxRecordTime(0);
    voice->recorder_->vrbDelegate = voice;
    voice->msgProxy_ = IMMsgProxy::create();
    voice->msgProxy_->delegate = statusKeeper();
    return voice;
}

// The overlay starts with the microphone picture, which stays until a level is set.
void ChatVoiceRecording::voiceRecorderBegin() {
    recorder_->beginRecordByFilePath(IMVoiceRecorder::newRecordFilePath());
    addVoiceRecodTipView()->voiceBegin();
}

// No message is made here. The file arrives in VoiceRecorderRecordFinishPath once the recorder
// reports that it has stopped.
void ChatVoiceRecording::voiceRecorderEndCancel(bool cancel) {
    recorder_->endRecord();
    removeTipView();
    if (!cancel) FD_LOG("voiceRecorderEnd");
}

// Creates the overlay if there is none, and centres it afresh on each call: a host of 320 by 480
// puts it at (100, 180). If the host is gone the overlay is still returned, just not attached, so
// callers can use the result without a null check.
std::shared_ptr<IMChatVoiceRecordTipView> ChatVoiceRecording::addVoiceRecodTipView() {
    if (!tipView_) tipView_ = std::make_shared<IMChatVoiceRecordTipView>(ui::Rect(0, 0, 120, 120));
    if (auto host = host_.lock()) {
        auto size = host->bounds().size;
        tipView_->setFrame(ui::Rect((size.width - 120) / 2, (size.height - 120) / 2, 120, 120));
        host->addSubview(tipView_);
    }
    return tipView_;
}

void ChatVoiceRecording::removeTipView() {
    if (tipView_) tipView_->removeFromSuperview();
    tipView_.reset();
}

// A level may arrive while no overlay exists, for instance after removeTipView, so it is made
// again before use.
void ChatVoiceRecording::VoiceRecorderRecordUpdateMetersMeters(IMVoiceRecorder&, double meters) {
    if (!tipView_) addVoiceRecodTipView();
    tipView_->setVolume(meters);
}

// The overlay is switched to the warning only while it is on screen. The partial file is removed,
// so no message can come of it.
void ChatVoiceRecording::VoiceRecorderRecordFailErr(IMVoiceRecorder& recorder, const std::string& error) {
    FD_LOG("%s", error.c_str());
    IMUIUtility::showFailedHintCompletionBlock("录音异常结束", nullptr);
    if (tipView_ && tipView_->superview()) tipView_->voiceFail();
    if (!recorder.recordFilePath.empty()) IMLocalFileManager::imFileRemoveWithPath(recorder.recordFilePath);
}

void ChatVoiceRecording::VoiceRecorderRecordFinishPath(IMVoiceRecorder& recorder, const std::string& path) {
    // curCount grows by 0.1f per tick, a value slightly above 0.1. Nine ticks give about 0.9 and
    // are refused; ten give just over 1 and pass.
    if (recorder.curCount < 1) {
        IMUIUtility::showFailedHintCompletionBlock("录音时间太短", nullptr);
        IMLocalFileManager::imFileRemoveWithPath(path);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string data = bytes.str();
    // A file that can't be opened also ends up here, because reading it leaves the buffer empty.
    if (data.empty()) {
        IMUIUtility::showFailedHintCompletionBlock("录音异常结束", nullptr);
        return;
    }
    // The name comes from the content, so identical bytes give the same name. The model keeps the
    // bare MD5 as fileName, without the ".wav" used for saving.
    std::string md5 = DataAdditions::to_md5(data);
    if (IMLocalFileManager::imSaveFileWithData(data, md5 + ".wav") != IMLocalFileManager::kSuccess) {
        IMUIUtility::showFailedHintCompletionBlock("录音异常结束", nullptr);
        return;
    }
    auto model = std::make_shared<IMUIMessageModel>();
    model->contentType = 4;
    model->fileName = md5;
    model->voiceTimeLen = recorder.curCount;
    // Whole seconds, cut and not rounded: 12.7 is shown as 12".
    model->content = std::to_string(static_cast<long long>(recorder.curCount)) + "\"";
    model->showName = partnerName_;
    model->userId = partnerId_;
    model->msgSeq = -1;  // the connection numbers it, unless the screen gives its own number
    auto row = model->toDBMsgObj();
    // Failed until the server acknowledges it, also if the process ends first.
    row.send_status = 1;
    // The row must be in the database before the message is shown or uploaded, as the upload
    // result is later recorded on that row. Without a database or on a failed insert the user gets
    // the error hint and the message goes no further.
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->msgLogProxy || !db->msgLogProxy->addMsgLog(row)) {
        IMUIUtility::showFailedHintCompletionBlock("录音异常结束", nullptr);
        return;
    }
    if (messageAdded) messageAdded(model);
    msgProxy_->upLoadFileWithUIMsgModel(model);
}

