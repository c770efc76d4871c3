#pragma once

#include "chat/voice/IMVoiceRecorder.h"
#include "connection/chat/IMMsgProxy.h"

#include <functional>
#include <memory>
#include <string>

class IMChatVoiceRecordTipView;
class IMUIMessageModel;
namespace ui {
class View;
}

// What the conversation screen does with its recorder: starts a recording on finger down,
// shows the level overlay, ends it on finger up (inside or outside the button), and turns each
// finished file into a voice message to the partner: stored, shown (messageAdded) and uploaded
// then sent by the message proxy. Recordings under one second, and recordings that failed,
// are deleted and not sent.
class ChatVoiceRecording : public IMVoiceRecorderDelegate,
                           public std::enable_shared_from_this<ChatVoiceRecording> {
public:
    static std::shared_ptr<ChatVoiceRecording> create(std::weak_ptr<ui::View> hostView, std::string partnerId,
                                                      std::string partnerName);

    std::function<void(const std::shared_ptr<IMUIMessageModel>&)> messageAdded;
    const std::shared_ptr<IMVoiceRecorder>& recorder() const { return recorder_; }
    const std::shared_ptr<IMChatVoiceRecordTipView>& tipView() const { return tipView_; }

    void voiceRecorderBegin();
    void voiceRecorderEndCancel(bool cancel);
    std::shared_ptr<IMChatVoiceRecordTipView> addVoiceRecodTipView();

    void VoiceRecorderRecordUpdateMetersMeters(IMVoiceRecorder&, double meters) override;
    void VoiceRecorderRecordFinishPath(IMVoiceRecorder&, const std::string& path) override;
    void VoiceRecorderRecordFailErr(IMVoiceRecorder&, const std::string& error) override;

private:
    ChatVoiceRecording() = default;
    void removeTipView();

    std::weak_ptr<ui::View> host_;
    std::string partnerId_, partnerName_;
    std::shared_ptr<IMVoiceRecorder> recorder_;
    std::shared_ptr<IMChatVoiceRecordTipView> tipView_;
    std::shared_ptr<IMMsgProxy> msgProxy_;
};
