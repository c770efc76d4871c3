/*
 * Turns a message and its precomputed frames into one reusable chat row. setMessageFrame drops the
 * old cards and observers, stores the new model and runs configure, which resets the shared
 * subviews and fills them by contentType. Pictures and voices are looked up in local files first
 * and fetched by POST otherwise, and a late reply is shown or played only if the row still holds
 * the message that asked. Playback goes from setPlaySound to playData and ends in endPlayback,
 * which also releases the proximity sensor. Download and notification callbacks test a weak
 * reference to alive_ before they touch the cell.
 */
#include "chat/cell/IMChatViewCell.h"

#include "audio/AudioSession.h"
#include "audio/SoundSamples.h"
#include "net/IMHTTPClient.h"
#include "net/IMHTTPReply.h"
#include "net/ServiceHosts.h"
#include "net/URLRequestBuilder.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "chat/cell/IMChatLoadingView.h"
#include "chat/layout/ChatFileName.h"
#include "chat/layout/IMRichTextLabel.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMChatBaseStaticModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Timer.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "chat/support/ChatBasics.h"

#include <cmath>

namespace {

// POST "<host><path>" with a form body written as given (its order is the host's). A body that
// `keeps` refuses is neither stored nor handed on: the download failed.
void download(const std::string& path, const std::string& body, const std::string& saveAs,
              std::function<bool(const std::string&)> keeps, std::function<void(std::optional<std::string>)> done) {
    auto request =
        URLRequestBuilder::imHttpRequestWithMethodURLParameters("POST", ServiceHosts::shared().pictureUploadUrl() + path, nullptr);
    // With no request, done runs before download returns, so a caller must have its spinner and
    // other state set up before it calls.
    if (!request) {
        done(std::nullopt);
        return;
    }
    request->httpBody = body;
    request->setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    auto client = IMHTTPClient::init();
    client->setDataType(KdHTTPClient::kData);
    client->setUrlRequest(std::move(*request));
    // The captures are copies because the reply may come after download has returned, when its
    // reference parameters are no longer valid.
    client->imSetCompletionBlockWithSuccessFailure(
        [saveAs, keeps, done](const KdHTTPClient::Operation&, const IMHTTPReply& reply) {
            // An empty std::function tests false, so the nullptr that pictureStep passes skips
            // this check.
            if (keeps && !keeps(reply.data)) {
                done(std::nullopt);
                return;
            }
            // Stored under the name of the message that asked, whatever the cell shows now.
            IMLocalFileManager::imSaveFileWithData(reply.data, saveAs);
            // The bytes are handed on directly, so the row can use them without reading the saved
            // file back.
            done(reply.data);
        },
        [done](const KdHTTPClient::Operation&, const HttpError&) { done(std::nullopt); });
}

// Stretches only a 1 pt strip in the middle of each direction, so the corners keep their shape at
// any bubble size. A 41 by 30 image gets left 20 and right 20, top 15 and bottom 14. A null or
// placeholder image is returned as it is.
std::shared_ptr<ui::Image> stretched(const std::string& name) {
    auto image = ui::Image::named(name);
    if (!image || image->isPlaceholder()) return image;
    double left = std::floor(image->size().width / 2), top = std::floor(image->size().height / 2);
    return image->resizable(ui::EdgeInsets{top, left, image->size().height - top - 1, image->size().width - left - 1});
}

}  // namespace

// The constructor creates no subviews, so a cell made without this factory has null views. The
// style argument is not used; the constructor passes Default.
std::shared_ptr<IMChatViewCell> IMChatViewCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle,
                                                                             const std::string& reuseIdentifier) {
    auto cell = ui::make<IMChatViewCell>(reuseIdentifier);
    cell->build();
    return cell;
}

IMChatViewCell::IMChatViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

IMChatViewCell::~IMChatViewCell() {
    // The observers sit on the message, which can outlive this cell, so they are taken off first.
    unobservePostStatus();
    if (animationTimer_) animationTimer_->invalidate();
    if (player) player->delegate.reset();
    if (monitoring_) fd::ProximitySensor::shared().setMonitoringEnabled(false);  // its voice ends with it
}

// Creates the lasting subviews once per cell; configure later only changes them. custumView is the
// exception, made anew for each message that needs it.
void IMChatViewCell::build() {
    setBackgroundColor(ui::Color::clear());
    timeStampBtn = ui::Button::withType(ui::ButtonType::Custom);
    timeStampBtn->setTitleColor(ui::Color::black());
    timeStampBtn->titleLabel().setFont(FontAdditions::imSmallFont());
    timeStampBtn->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(timeStampBtn);

    iconView = ui::make<ui::ImageView>();
    contentView().addSubview(iconView);

    contentBtn = ui::Button::withType(ui::ButtonType::Custom);
    contentBtn->setTitleColor(ui::Color::black());
    contentBtn->titleLabel().setFont(FontAdditions::imNormalFont());
    contentBtn->titleLabel().setNumberOfLines(0);
    // The lambdas below hold a raw this. alive_ is a member, so its weak copy stops locking when
    // the cell is destroyed, which tells a callback that the pointer is no longer usable.
    std::weak_ptr<int> alive = alive_;
    contentBtn->addTarget(this, [this, alive](ui::Control&) {
        if (alive.lock()) contentBtnAction();
    }, ui::TouchUpInside);

    msgImageView = ui::make<ui::ImageView>();
    msgImageView->layer().setCornerRadius(10);
    msgImageView->setClipsToBounds(true);
    msgImageView->setHidden(true);
    contentBtn->addSubview(msgImageView);

    rtLab = ui::make<IMRichTextLabel>();
    rtLab->setFont(FontAdditions::imNormalFont());
    rtLab->setTextColor(ColorAdditions::imBlackColor());
    rtLab->setUserInteractionEnabled(false);
    contentBtn->addSubview(rtLab);

    activityView = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    activityView->setFrame(ui::Rect(0, 0, 10, 10));
    contentBtn->addSubview(activityView);
    activityView->startAnimating();

    contentView().addSubview(contentBtn);
    // Observed without a sender filter, so a cell also hears about voices of other rows. That is
    // how starting one voice stops the one playing elsewhere.
    voiceToken_ = fd::NotificationCenter::defaultCenter().observe(kVoiceWillPlay, nullptr,
                                                                  [this, alive](const fd::Notification& n) {
                                                                      if (alive.lock()) voiceWillPlay(n.object);
                                                                  });
    loadView = ui::make<IMChatLoadingView>();
    loadView->setHidden(true);
    // As a child of msgImageView the overlay is clipped to the picture's rounded corners and
    // vanishes whenever the picture is hidden.
    msgImageView->addSubview(loadView);

    // Gets no parent here: voiceStep puts it into the custumView it has just made, while this
    // member keeps it alive between messages.
    voiceView = ui::make<ui::ImageView>();

    resendBtn = ui::Button::withType(ui::ButtonType::Custom);
    resendBtn->setTitle("!", ui::StateNormal);
    resendBtn->setTitleColor(ui::Color::whiteColor());
    resendBtn->titleLabel().setFont(FontAdditions::imNormalBoldFont());
    resendBtn->setBackgroundColor(ui::Color::rgba(230 / 255.0, 60 / 255.0, 50 / 255.0));
    resendBtn->layer().setCornerRadius(11);
    resendBtn->setAccessibilityLabel(fd::Bundle::main().localizedString("chat_resend"));
    resendBtn->setHidden(true);
    resendBtn->addTarget(this, [this, alive](ui::Control&) {
        auto d = delegate.lock();
        if (alive.lock() && d && messageFrame_) d->resendMsgModel(*this, messageFrame_->message());
    }, ui::TouchUpInside);
    contentView().addSubview(resendBtn);
}

// Also called by the sendStatus observer, outside configure, so it works out visibility and place
// afresh from the current model and accepts a missing one.
void IMChatViewCell::placeResendButton() {
    auto message = messageFrame_ ? messageFrame_->message() : nullptr;
    // Types 1, 3 and 4 are the text, picture and voice cases of the switch in configure; type 0
    // marks an own message.
    bool kind = message && (message->contentType == 1 || message->contentType == 3 || message->contentType == 4);
    bool failed = kind && message->type == 0 && message->sendStatus.get() == 1;
    resendBtn->setHidden(!failed);
    if (!failed) return;
    ui::Rect b = messageFrame_->contentF();
    // Centres the mark on the bubble's height and leaves 8 pt between them: a bubble at (100, 20)
    // with height 40 puts it at (70, 29), ending at x 92. Side 22 with the corner radius 11 from
    // build makes it a circle.
    resendBtn->setFrame(ui::Rect(b.origin.x - 30, b.origin.y + (b.size.height - 22) / 2, 22, 22));
}

// Stops sound, spinner and animation but keeps the message and its observers, which change only
// through setMessageFrame.
void IMChatViewCell::resetParam() {
    if (player) player->stop();
    msgImageView->setImage(nullptr);
    activityView->stopAnimating();
    endPlayback();  // a stopped voice also releases the proximity sensor
}

ui::Rect IMChatViewCell::contentRect() const { return contentBtn->frame(); }

void IMChatViewCell::setMessageFrame(std::shared_ptr<IMUIMessageFrameModel> frame) {
    std::vector<std::shared_ptr<ui::View>> cardViews;
    // Finds card views by tag at any depth. A match is not searched further, since its children
    // leave with it. Matches are gathered first and removed afterwards so that the tree does not
    // change during the walk.
    std::function<void(ui::View&)> collect = [&](ui::View& v) {
        for (const auto& sub : v.subviews()) {
            if (sub->tag() == kCardBoxTag || sub->tag() == kCardLineTag) cardViews.push_back(sub);
            else collect(*sub);
        }
    };
    collect(*this);
    for (auto& v : cardViews) v->removeFromSuperview();

    // Has to come before observePostStatus, which overwrites observed_ and both ids; after that
    // the old message could no longer be unsubscribed and would go on calling this cell.
    unobservePostStatus();
    messageFrame_ = std::move(frame);
    observePostStatus();
    configure();
}

void IMChatViewCell::observePostStatus() {
    if (!messageFrame_ || !messageFrame_->message()) return;
    auto message = messageFrame_->message();
    observed_ = message;
    std::weak_ptr<int> alive = alive_;
    postStatusObservation_ = message->postStatus.observe([this, alive](const int64_t&, const int64_t&) {
        if (!alive.lock() || !messageFrame_ || !messageFrame_->message()) return;
        // setMessageFrame takes its argument by value, so handing it the member makes a copy that
        // keeps the model alive while messageFrame_ is replaced. The full pass is needed because
        // it also removes the tagged cards before building again.
        if (messageFrame_->message()->contentType == 8) setMessageFrame(messageFrame_);
    });
    sendStatusObservation_ = message->sendStatus.observe([this, alive](const int64_t&, const int64_t&) {
        // Only the resend mark is updated, so a send result does not disturb the rest of the row,
        // such as a running voice.
        if (alive.lock()) placeResendButton();
    });
}

void IMChatViewCell::unobservePostStatus() {
    // Uses observed_ and not messageFrame_, so the ids go back to the very message that issued
    // them. If that message is gone, only the local state is cleared.
    if (auto message = observed_.lock()) {
        message->postStatus.unobserve(postStatusObservation_);
        message->sendStatus.unobserve(sendStatusObservation_);
    }
    sendStatusObservation_ = 0;
    observed_.reset();
    postStatusObservation_ = 0;
}

void IMChatViewCell::configure() {
    if (!messageFrame_ || !messageFrame_->message()) return;
    auto message = messageFrame_->message();
    const IMUIMessageFrameModel& f = *messageFrame_;

    timeStampBtn->setTitle(message->time);
    timeStampBtn->setFrame(f.timeF());
    timeStampBtn->setHidden(!(f.timeF().size.width > 0 && f.timeF().size.height > 0));
    iconView->setImage(message->icon.empty() ? nullptr : ui::Image::named(message->icon));
    iconView->setFrame(f.iconF());

    placeResendButton();
    msgImageView->setHidden(true);
    msgImageView->setAccessibilityLabel("");
    loadView->setHidden(true);
    // voiceView may be inside this view. It leaves the row with it but survives through its own
    // member, ready for the next voiceStep.
    if (custumView) custumView->removeFromSuperview();
    custumView.reset();
    // The row may have shown another kind of message before, so text, font, corners and
    // backgrounds go back to neutral here and the branches below set only what they need.
    contentBtn->setTitle("");
    rtLab->setRichText("");
    rtLab->setFont(FontAdditions::imNormalFont());
    rtLab->setTextAlignment(ui::TextAlignment::Left);
    contentBtn->layer().setCornerRadius(0);
    contentBtn->setClipsToBounds(false);
    contentBtn->setBackgroundColor(std::nullopt);
    contentBtn->setBackgroundImage(nullptr, ui::StateNormal);
    contentBtn->setBackgroundImage(nullptr, ui::StateHighlighted);

    // Type 7 is the centred status line. It returns early because dressBubble would replace its
    // margins, text colour and background with those of a bubble.
    if (message->contentType == 7) {
        textStep(message->content);
        contentBtn->setContentEdgeInsets(ui::EdgeInsets{10, 10, 10, 10});
        contentBtn->setFrame(f.contentF());
        rtLab->setFrame(ui::Rect(10, 10, f.contentF().size.width - 20, f.contentF().size.height - 20));
        rtLab->setTextColor(ColorAdditions::imMidLightGrayColor());
        rtLab->setFont(FontAdditions::imSmallLevelOneFont());
        rtLab->setRichText(message->content);
        rtLab->setTextAlignment(ui::TextAlignment::Center);
        // A single filled pixel with zero insets stretches to a flat colour of any size. Rounding
        // by half the height then gives the pill its round ends: height 24 has radius 12.
        auto pill = ui::Image::filled(ui::Size{1, 1}, 1, ColorAdditions::imSepLineColor());
        contentBtn->setBackgroundImage(pill->resizable(ui::EdgeInsets{0, 0, 0, 0}), ui::StateNormal);
        contentBtn->layer().setCornerRadius(f.contentF().size.height / 2);
        contentBtn->setClipsToBounds(true);
        return;
    }

    contentBtn->setClipsToBounds(true);
    contentBtn->setFrame(f.contentF());
    switch (message->contentType) {
    case 1:
        textStep(message->content);
        break;
    case 3:
        pictureStep();
        break;
    case 4:
        voiceStep();
        break;
    case 8:
        prepareBellMsg(message);
        break;
    case 9:
        prepareCustomMsg(message);
        break;
    case 10:
        prepareDoduZorMsg(message);
        break;
    // Any other type still reaches dressBubble and appears with empty text.
    default:
        break;
    }
    dressBubble();
}

void IMChatViewCell::dressBubble() {
    auto message = messageFrame_->message();
    ui::Rect b = messageFrame_->contentF();
    bool own = message->type == 0;
    // The wider 18 pt margin is on the left for received messages and on the right for own ones.
    // In a bubble 200 wide the label spans 18 to 190 when received and 10 to 182 when own, 172
    // wide either way.
    if (!own) {
        contentBtn->setContentEdgeInsets(ui::EdgeInsets{10, 18, 10, 10});
        rtLab->setFrame(ui::Rect(18, 10, b.size.width - 28, b.size.height - 20));
        rtLab->setTextColor(ColorAdditions::imBlackColor());
    } else {
        contentBtn->setContentEdgeInsets(ui::EdgeInsets{10, 10, 10, 18});
        rtLab->setFrame(ui::Rect(10, 10, b.size.width - 28, b.size.height - 20));
        rtLab->setTextColor(ColorAdditions::imWhiteColor());
    }
    contentBtn->setFrame(b);
    // Messages with expressType 1 stand without a bubble image. configure has already cleared both
    // backgrounds, so returning here is enough.
    if (message->expressType == 1) return;
    auto background = stretched(own ? "chatfrom_bg_normal" : "chatto_bg_normal");
    contentBtn->setBackgroundImage(background, ui::StateNormal);
    contentBtn->setBackgroundImage(background, ui::StateHighlighted);
}

void IMChatViewCell::textStep(const std::string& text) {
    auto message = messageFrame_->message();
    // Both conditions are needed: a flagged message whose text is not a known expression name
    // falls through and is shown as text. When both hold, the text itself is the image name.
    if (message->expressType == 1 && IMChatBaseStaticModel::shareInstance().isExpressName(text)) {
        ui::Rect b = messageFrame_->contentF();
        msgImageView->setHidden(false);
        msgImageView->setImage(ui::Image::named(text));
        msgImageView->setFrame(ui::Rect(5, 5, b.size.width - 19, b.size.height - 10));
        return;
    }
    rtLab->setRichText(text);
}

void IMChatViewCell::pictureStep() {
    auto message = messageFrame_->message();
    ui::Rect b = messageFrame_->contentF();
    bool own = message->type == 0;
    msgImageView->setHidden(false);
    msgImageView->setAccessibilityLabel(message->content);
    // Only an MD5 name names a cached file; any other shows the placeholder and touches nothing.
    bool named = ChatFileName::isChatFileName(message->fileName);
    std::string name = message->fileName + ".jpg";
    std::shared_ptr<ui::Image> cached;
    if (named)
        if (auto path = IMLocalFileManager::imFilePathWithName(name)) cached = ui::Image::fromFile(*path);
    // A null result from fromFile counts as a missing file, so the picture is fetched again and
    // saved under the same name.
    if (cached) {
        msgImageView->setImage(cached);
    } else {
        msgImageView->setImage(ui::Image::named("pic_loading"));
        if (named) {
            // The did field is the message's userId for an own message and the uid held by
            // IMMemMgr for a received one; setPlaySound builds it the same way.
            std::string did = own ? message->userId : std::to_string(IMMemMgr::sharedInstance().uid_64());
            activityView->startAnimating();
            std::weak_ptr<int> alive = alive_;
            // Held weakly so that a slow download does not keep the message alive after the
            // conversation has dropped it.
            std::weak_ptr<IMUIMessageModel> asked = message;
            download("/download", "did=" + did + "&dtp=1&md5=" + message->fileName, name, nullptr,
                     [this, alive, asked](std::optional<std::string> data) {
                         if (!alive.lock()) return;
                         activityView->stopAnimating();
                         auto current = messageFrame_ ? messageFrame_->message() : nullptr;
                         // The row may have been given another message meanwhile. The file is
                         // already stored by then, but the picture is set only for the message
                         // that asked.
                         if (!data || current != asked.lock()) return;
                         std::vector<uint8_t> bytes(data->begin(), data->end());
                         // Data that cannot be turned into an image leaves the pic_loading
                         // placeholder in place.
                         if (auto image = ui::Image::fromData(bytes)) msgImageView->setImage(image);
                     });
        }
    }
    // Width is the bubble minus 19, split as 5 and 14 with the wider gap on the side where
    // dressBubble has its 18 pt margin. A bubble 219 wide gives a 200 wide picture at x 5 when own
    // and x 14 when received.
    msgImageView->setFrame(ui::Rect(own ? 5 : 14, 5, b.size.width - 19, b.size.height - 10));
    ui::Size p = msgImageView->frame().size;
    if (own) {
        // For own pictures progressNum -1 hides the overlay, -2 shows the failure text without a
        // spinner, and any other value is shown as a percentage, 42 as "42%".
        if (message->progressNum == -1) {
            loadView->setHidden(true);
        } else {
            // The origin is (0, 0) because the overlay lives inside msgImageView. This call starts
            // the spinner, so the failure branch has to stop it afterwards.
            loadView->upDateFrame(ui::Rect(0, 0, p.width, p.height));
            loadView->setHidden(false);
            if (message->progressNum == -2) {
                loadView->labProgress->setText(fd::Bundle::main().localizedString("photo_upload_failed"));
                loadView->indicatorView->stopAnimating();
            } else {
                loadView->labProgress->setText(std::to_string(message->progressNum) + "%");
                loadView->indicatorView->startAnimating();
            }
        }
    }
    ui::Rect pf = msgImageView->frame();
    // The picture's frame can be used unconverted because activityView and msgImageView are both
    // children of contentBtn.
    activityView->setCenter(ui::Point{pf.origin.x + pf.size.width / 2, pf.origin.y + pf.size.height / 2});
}

void IMChatViewCell::voiceStep() {
    auto message = messageFrame_->message();
    ui::Rect b = messageFrame_->contentF();
    bool own = message->type == 0;
    custumView = ui::make<ui::View>(ui::Rect(own ? 5 : 14, 5, b.size.width - 19, b.size.height - 10));
    custumView->setBackgroundColor(ui::Color::clear());
    contentBtn->addSubview(custumView);
    double h = custumView->frame().size.height;
    double x = 0;
    // In an own bubble the duration comes first and the icon follows 5 pt after it: a text 30 wide
    // puts the icon at x 35. A received voice keeps the icon at 0 and starts the text at 23, which
    // is 18 for the icon plus 5.
    if (own) {
        x = StringSizeAdditions::imSizeWithFontConstrainedToSize(message->content, FontAdditions::imNormalFont(),
                                                                 ui::Size{chat::screenWidth() - 120, ui::kUnbounded})
                .width +
            5;
    }
    voiceView->setFrame(ui::Rect(x, (h - 18) / 2, 18, 18));
    voiceView->setBackgroundColor(ui::Color::clear());
    // setPlaySound hides the icon while a voice loads, so a row given a new message during that
    // time has to bring it back.
    voiceView->setHidden(false);
    voiceView->setImage(ui::Image::named(own ? "sound_w_3" : "chat_other_sound3"));
    custumView->addSubview(voiceView);
    // The duration beside the icon, inside the bubble's reserved width.
    auto duration = ui::make<ui::Label>();
    duration->setText(message->content);
    duration->setFont(FontAdditions::imNormalFont());
    duration->setTextColor(ColorAdditions::imMidLightGrayColor());
    duration->setBackgroundColor(ui::Color::clear());
    double width = custumView->frame().size.width - 18 - 5;
    duration->setFrame(own ? ui::Rect(0, (h - 15) / 2, x - 5, 15) : ui::Rect(23, (h - 15) / 2, width, 15));
    duration->setTextAlignment(own ? ui::TextAlignment::Right : ui::TextAlignment::Left);
    if (own) duration->setTextColor(ColorAdditions::imWhiteColor());
    custumView->addSubview(duration);
}

// A tap does not start playback by itself. It only goes to the delegate; the sound starts through
// kVoiceWillPlay or a direct call of setPlaySound.
void IMChatViewCell::contentBtnAction() {
    auto d = delegate.lock();
    if (!d || !d->respondsToMsgContentClick() || !messageFrame_) return;
    d->msgContentClickModel(*this, messageFrame_->message());
}

// ---- voice playback

void IMChatViewCell::voiceWillPlay(const void* object) {
    // The notification's object is the address of the message to be played. It is only compared,
    // never dereferenced.
    if (!messageFrame_ || !messageFrame_->message() || messageFrame_->message()->contentType != 4) return;
    // For this row's own message the notification works as a toggle: a playing voice stops, a
    // silent one starts. Any other message silences this row.
    if (object == messageFrame_->message().get()) setPlaySound(!(player && player->isPlaying()));
    else setPlaySound(false);
}

void IMChatViewCell::setPlaySound(bool play) {
    // Recorded before anything else because the download callback reads it: a voice stopped while
    // it loads is stored but not played.
    playSound = play;
    if (!play) {
        stopVoiceAnimation();
        if (player) player->stop();
        endPlayback();
        return;
    }
    auto message = messageFrame_ ? messageFrame_->message() : nullptr;
    // The name becomes part of a file path and of the request body, so anything that is not a chat
    // file name ends here.
    if (!message || !ChatFileName::isChatFileName(message->fileName)) {
        endPlayback();
        return;
    }
    // A .wav file is preferred; .amr is the name under which the download below stores a voice.
    if (auto wav = IMLocalFileManager::imFileWithName(message->fileName + ".wav")) {
        playData(*wav);
        return;
    }
    if (auto amr = IMLocalFileManager::imFileWithName(message->fileName + ".amr")) {
        playData(*amr);
        return;
    }
    bool own = message->type == 0;
    std::string did = own ? message->userId : std::to_string(IMMemMgr::sharedInstance().uid_64());
    ui::Rect icon = voiceView->frame();
    // The spinner's centre lies half an icon width past the icon's right edge: an icon at x 35, 18
    // wide, gives 62. The point is converted because the icon lies in custumView and the spinner
    // in contentBtn.
    ui::Point c = custumView ? custumView->convertPointTo(ui::Point{icon.origin.x + icon.size.width * 1.5,
                                                                    icon.origin.y + icon.size.height / 2},
                                                          contentBtn.get())
                             : ui::Point{};
    activityView->setCenter(c);
    activityView->startAnimating();
    voiceView->setHidden(true);
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<IMUIMessageModel> asked = message;
    // Kept only when it is whole and playback decodes at least a frame of it (an HTML page, an
    // empty body, a header alone or a cut file is not), so a cached voice always plays and a bad
    // body is asked for again at the next tap.
    auto playable = [](const std::string& data) {
        if (!fd::SoundSamples::holdsAllItDeclares(data, kLongestVoice)) return false;
        // This local player hides the member of the same name, so trying out a body does not touch
        // a current player. The limit is the one playData uses, so a voice it would refuse for
        // length is not stored.
        auto player = fd::AudioPlayer::create(data, kLongestVoice);
        return player && player->duration() > 0;
    };
    download("/voicedownload", "did=" + did + "&dtp=1&vtp=3&md5=" + message->fileName, message->fileName + ".amr",
             playable, [this, alive, asked](std::optional<std::string> data) {
                 if (!alive.lock()) return;
                 activityView->stopAnimating();
                 // The icon comes back before the result is examined, so a failed download does
                 // not leave the row without it.
                 voiceView->setHidden(false);
                 auto current = messageFrame_ ? messageFrame_->message() : nullptr;
                 // Nothing is played after a failed download, when the row shows another message,
                 // or when the voice was stopped while loading. In the last two cases the stored
                 // file serves the next tap.
                 if (!data || current != asked.lock() || !playSound) {
                     stopVoiceAnimation();
                     return;
                 }
                 playData(*data);
             });
}

void IMChatViewCell::playData(const std::string& data) {
    // Starts before the player exists, so the failure branch below has to stop it again.
    startVoiceAnimation();
    auto& session = fd::AudioSession::sharedInstance();
    session.setCategory(fd::AudioSession::kCategoryPlayback);
    session.setActive(true);
    player = fd::AudioPlayer::create(data, kLongestVoice);
    if (!player) {  // cannot be decoded or too long: ends as if it had finished
        stopVoiceAnimation();
        endPlayback();
        return;
    }
    player->delegate = std::static_pointer_cast<IMChatViewCell>(sharedSelf());
    player->prepareToPlay();
    fd::ProximitySensor::shared().setMonitoringEnabled(true);
    // Remembers that this cell holds the sensor, so that endPlayback and the destructor know to
    // release it.
    monitoring_ = true;
    std::weak_ptr<int> alive = alive_;
    proximityToken_ = fd::NotificationCenter::defaultCenter().observe(
        fd::ProximitySensor::kStateDidChange, nullptr, [alive](const fd::Notification&) {
            if (!alive.lock()) return;
            // Held to the ear, the play-and-record category sends sound to the earpiece by
            // default; away from it, the playback category uses the speaker.
            if (fd::ProximitySensor::shared().proximityState()) {
                FD_LOG("Device is close to user");
                fd::AudioSession::sharedInstance().setCategory(fd::AudioSession::kCategoryPlayAndRecord);
            } else {
                FD_LOG("Device is not close to user");
                fd::AudioSession::sharedInstance().setCategory(fd::AudioSession::kCategoryPlayback);
            }
        });
    // Comes last so that the delegate and the proximity observer are in place before a sound can
    // end or the phone is raised.
    player->play();
}

// Reached from a stop, a normal finish, a decode error and a failed start, sometimes twice in a
// row. The animation is stopped each time, the sensor only while monitoring_ is set. It does not
// stop the player; callers that interrupt a voice do that themselves.
void IMChatViewCell::endPlayback() {
    stopVoiceAnimation();
    // Only the cell that switched the sensor on switches it off.
    if (!monitoring_) return;
    monitoring_ = false;
    proximityToken_.reset();
    fd::ProximitySensor::shared().setMonitoringEnabled(false);
}

void IMChatViewCell::audioPlayerDidFinishPlaying(fd::AudioPlayer&, bool) { endPlayback(); }
void IMChatViewCell::audioPlayerDecodeErrorDidOccur(fd::AudioPlayer&, const std::string&) { endPlayback(); }
void IMChatViewCell::audioPlayerBeginInterruption(fd::AudioPlayer&) {}
void IMChatViewCell::audioPlayerEndInterruption(fd::AudioPlayer&) {
    // Does nothing if the animation still runs, which is usual here because the start of an
    // interruption leaves it going.
    startVoiceAnimation();
    if (player) player->play();
}

void IMChatViewCell::startVoiceAnimation() {
    // The flag prevents a second timer from being scheduled over one that still runs.
    if (voiceAnimating_ || !messageFrame_ || !messageFrame_->message()) return;
    voiceAnimating_ = true;
    bool own = messageFrame_->message()->type == 0;
    std::weak_ptr<int> alive = alive_;
    animationFrame_ = 0;
    // Three pictures in 1.2 s.
    animationTimer_ = fd::Timer::scheduled(0.4, true, [this, alive, own](fd::Timer&) {
        if (!alive.lock()) return;
        // Frames count 0 to 2 and pictures 1 to 3. Counting starts at 0 and steps before drawing,
        // so the first tick shows picture 2, then 3, then 1.
        animationFrame_ = (animationFrame_ + 1) % 3;
        std::string name = (own ? "sound_w_" : "chat_other_sound") + std::to_string(animationFrame_ + 1);
        voiceView->setImage(ui::Image::named(name));
    });
}

void IMChatViewCell::stopVoiceAnimation() {
    if (animationTimer_) animationTimer_->invalidate();
    animationTimer_.reset();
    voiceAnimating_ = false;
    // Picture 3 is the resting icon. The type is checked because endPlayback and resetParam also
    // reach this for rows that hold no voice or no message.
    if (messageFrame_ && messageFrame_->message() && messageFrame_->message()->contentType == 4)
        voiceView->setImage(ui::Image::named(messageFrame_->message()->type == 0 ? "sound_w_3" : "chat_other_sound3"));
}
