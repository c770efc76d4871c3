#pragma once

#include "audio/AudioPlayer.h"
#include "foundation/ObserverToken.h"
#include "foundation/Observable.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMChatViewCell;
class IMChatLoadingView;
class IMRichTextLabel;
class IMUIMessageFrameModel;
class IMUIMessageModel;
namespace fd {
class Timer;
}

class IMChatViewCellDelegate {
public:
    virtual ~IMChatViewCellDelegate() = default;
    // True when the delegate handles taps.
    virtual bool respondsToMsgContentClick() const { return true; }
    virtual void msgContentClickModel(IMChatViewCell&, const std::shared_ptr<IMUIMessageModel>&) {}
    // The failed mark of a sent row was tapped.
    virtual void resendMsgModel(IMChatViewCell&, const std::shared_ptr<IMUIMessageModel>&) {}
};

// One conversation row: the time row, the bubble (text, emoticon, picture with its upload
// overlay, voice) or status line, and the cards. Loads pictures and voices not cached yet,
// plays one voice at a time (the proximity sensor switches speaker and earpiece) and reports
// taps to its delegate.
class IMChatViewCell : public ui::TableViewCell, public fd::AudioPlayerDelegate {
public:
    static constexpr const char* kVoiceWillPlay = "imNotifyVoiceMsgWillPlay";
    // The longest voice played, well above the 30 s a recording is cut at; a longer one is
    // unplayable and is not decoded further.
    static constexpr double kLongestVoice = 180;
    static constexpr int kCardBoxTag = 233;
    static constexpr int kCardLineTag = 234;

    static std::shared_ptr<IMChatViewCell> initWithStyleReuseIdentifier(ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier);
    explicit IMChatViewCell(const std::string& reuseIdentifier);
    ~IMChatViewCell() override;
    std::string typeName() const override { return "IMChatViewCell"; }

    std::weak_ptr<IMChatViewCellDelegate> delegate;
    std::shared_ptr<IMRichTextLabel> rtLab;
    std::shared_ptr<ui::ImageView> voiceView;
    std::shared_ptr<ui::ImageView> msgImageView;
    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Button> contentBtn;
    std::shared_ptr<ui::Button> timeStampBtn;
    std::shared_ptr<ui::View> custumView;
    std::shared_ptr<fd::AudioPlayer> player;
    std::shared_ptr<ui::ActivityIndicatorView> activityView;
    std::shared_ptr<IMChatLoadingView> loadView;
    // The failed mark beside a sent text, picture or voice that did not go out; a tap resends.
    std::shared_ptr<ui::Button> resendBtn;
    bool playSound = false;

    void resetParam();
    void setMessageFrame(std::shared_ptr<IMUIMessageFrameModel> frame);
    const std::shared_ptr<IMUIMessageFrameModel>& messageFrame() const { return messageFrame_; }
    ui::Rect contentRect() const;
    void setPlaySound(bool play);
    void contentBtnAction();
    bool isVoiceAnimating() const { return voiceAnimating_; }

    static std::optional<std::string> cateNameWithCateId(const std::string& cateId);

    void prepareBellMsg(const std::shared_ptr<IMUIMessageModel>& message);
    void prepareDoduZorMsg(const std::shared_ptr<IMUIMessageModel>& message);
    void prepareCustomMsg(const std::shared_ptr<IMUIMessageModel>& message);

    void audioPlayerDidFinishPlaying(fd::AudioPlayer&, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(fd::AudioPlayer&, const std::string& error) override;
    void audioPlayerBeginInterruption(fd::AudioPlayer&) override;
    void audioPlayerEndInterruption(fd::AudioPlayer&) override;

private:
    void build();
    void configure();
    void textStep(const std::string& text);
    void pictureStep();
    void voiceStep();
    void dressBubble();
    void voiceWillPlay(const void* object);
    void playData(const std::string& data);
    void endPlayback();
    void startVoiceAnimation();
    void stopVoiceAnimation();
    void placeResendButton();
    void observePostStatus();
    void unobservePostStatus();
    std::shared_ptr<ui::View> innerArea() const;
    double cardTop() const;
    // The caption line and the white box of a card drawn across the row.
    std::shared_ptr<ui::View> addRowCard(const std::string& caption, const ui::Color& color, double captionWidth,
                                         double boxHeight);

    std::shared_ptr<IMUIMessageFrameModel> messageFrame_;
    std::weak_ptr<IMUIMessageModel> observed_;
    fd::ObservationId postStatusObservation_ = 0;
    fd::ObservationId sendStatusObservation_ = 0;
    fd::ObserverToken voiceToken_;
    fd::ObserverToken proximityToken_;
    std::shared_ptr<fd::Timer> animationTimer_;
    bool voiceAnimating_ = false;
    bool monitoring_ = false;
    int animationFrame_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
