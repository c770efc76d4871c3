/*
 * Checks the chat cell by showing messages in it and then reading its views, its player and the
 * requests that reached a local HTTP peer. A message passes from its model through the frame
 * model, which computes the layout, into the cell; show() does this for a new cell or an old one.
 * Voices start through a notification that carries the message model, so several cells can react
 * to one post. Audio session, proximity sensor and notification centre are shared objects, so what
 * one cell leaves switched on is felt by the next.
 */
#include "ChatFixture.h"
#include "SoundBytes.h"

#include "audio/AudioPlayer.h"
#include "audio/SoundSamples.h"
#include "chat/cell/IMChatLoadingView.h"
#include "chat/cell/IMChatViewCell.h"
#include "chat/layout/IMRichTextLabel.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "foundation/NotificationCenter.h"
#include "render/Renderer.h"
#include "ui/Label.h"

#include <sndfile.h>

#include <fstream>
#include <sstream>

namespace {

// Half a second of silence as WAV bytes.
std::string wavBytes(const std::filesystem::path& dir) { return soundBytes(dir, SF_FORMAT_WAV | SF_FORMAT_PCM_16, true); }

// Keeps the tapped models in the order the cell reports them, so a test can check both how often
// and for what message a tap arrived.
struct Taps : IMChatViewCellDelegate {
    std::vector<std::shared_ptr<IMUIMessageModel>> tapped;
    void msgContentClickModel(IMChatViewCell&, const std::shared_ptr<IMUIMessageModel>& m) override {
        tapped.push_back(m);
    }
};

}  // namespace

class CellTest : public ChatTest {
protected:
    // Takes a message through the steps of a table row: frame model, reset, frame, size. Passing a
    // cell back in stands for the table reusing it, so whatever the last row left behind must be
    // gone afterwards.
    std::shared_ptr<IMChatViewCell> show(const std::shared_ptr<IMUIMessageModel>& m, bool showTime = false,
                                         std::shared_ptr<IMChatViewCell> cell = nullptr) {
        if (!cell) {
            cell = IMChatViewCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle::Default, "chatViewCell");
            // The window holds the cell too, so the cell lives on until it is removed from there.
            window->addSubview(cell);
        }
        auto f = std::make_shared<IMUIMessageFrameModel>();
        f->setShowTime(showTime);
        f->setMessage(m);
        // Comes before the new frame, on a fresh cell as well, so that the reset cannot wipe what
        // the new row sets.
        cell->resetParam();
        cell->setMessageFrame(f);
        // The height depends on the message, so it is read after setMessage.
        cell->setFrame(ui::Rect(0, 0, 320, f->cellHeight()));
        // Lets pending layout finish before a test reads frames.
        ui::drive::settle();
        return cell;
    }
    // Collects the card views, marked by the tags 233 and 234, at whatever depth they lie. The
    // pointers do not own the views and can go stale when the cell is shown again, so ask anew
    // after each show().
    static std::vector<ui::View*> tagged(ui::View& root) {
        std::vector<ui::View*> out;
        // The lambda calls itself by name, which needs a std::function captured by reference.
        std::function<void(ui::View&)> walk = [&](ui::View& v) {
            for (auto& s : v.subviews()) {
                if (s->tag() == 233 || s->tag() == 234) out.push_back(s.get());
                walk(*s);
            }
        };
        walk(root);
        return out;
    }
    std::shared_ptr<Taps> taps = std::make_shared<Taps>();
};

TEST_F(CellTest, VoicesPlayOneAtATimeFromTheCacheOrADownload) {
    startHttp();
    std::string wav = wavBytes(home_);
    auto a = message(4, 1, "1\"");
    a->fileName = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    auto b = message(4, 0, "1\"");
    b->fileName = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";
    // One voice is cached as .wav and the other as .amr, and both must be found without a
    // download. Both hold WAV data, so the ending does not decide how the sound is decoded.
    ASSERT_EQ(IMLocalFileManager::imSaveFileWithData(wav, a->fileName + ".wav"), 0);
    ASSERT_EQ(IMLocalFileManager::imSaveFileWithData(wav, b->fileName + ".amr"), 0);
    auto cellA = show(a);
    auto cellB = show(b);
    auto& center = fd::NotificationCenter::defaultCenter();

    // Both cells are on display; the model given as the object decides which of them plays.
    center.post(IMChatViewCell::kVoiceWillPlay, a.get());
    EXPECT_TRUE(cellA->player && cellA->player->isPlaying());
    EXPECT_TRUE(cellA->isVoiceAnimating());
    EXPECT_EQ(fd::AudioSession::sharedInstance().category(), fd::AudioSession::kCategoryPlayback);
    EXPECT_TRUE(fd::ProximitySensor::shared().isMonitoringEnabled());
    // Held to the ear: the earpiece; away: the speaker.
    fd::ProximitySensor::shared().simulate(true);
    EXPECT_EQ(fd::AudioSession::sharedInstance().outputRoute(), "Receiver");
    fd::ProximitySensor::shared().simulate(false);
    EXPECT_EQ(fd::AudioSession::sharedInstance().outputRoute(), "Speaker");

    center.post(IMChatViewCell::kVoiceWillPlay, b.get());  // A stops, B (cached as .amr) plays
    EXPECT_FALSE(cellA->player->isPlaying());
    EXPECT_FALSE(cellA->isVoiceAnimating());
    EXPECT_TRUE(cellB->player && cellB->player->isPlaying());
    center.post(IMChatViewCell::kVoiceWillPlay, b.get());  // a tap on the playing voice stops it
    EXPECT_FALSE(cellB->player->isPlaying());
    EXPECT_FALSE(fd::ProximitySensor::shared().isMonitoringEnabled());

    center.post(IMChatViewCell::kVoiceWillPlay, a.get());
    // A call pauses the voice; its end resumes it where it was.
    cellA->player->simulateInterruptionBegin();
    EXPECT_FALSE(cellA->player->isPlaying());
    // The call lasts longer than the half second of sound. If the position ran on during the
    // pause, nothing would be left to resume.
    clock_->advance(5.0);
    cellA->player->simulateInterruptionEnd();
    EXPECT_TRUE(cellA->player->isPlaying());
    EXPECT_TRUE(cellA->isVoiceAnimating());
    // 0.6 s is more than the whole sound, so the end is reached wherever the pause fell, and the
    // sensor must be released there too.
    clock_->advance(0.6);  // played to its end
    EXPECT_FALSE(cellA->isVoiceAnimating());
    EXPECT_FALSE(fd::ProximitySensor::shared().isMonitoringEnabled());
    // Both voices came from the cache, so the peer has seen nothing yet.
    EXPECT_EQ(http_.requestCount(), 0u);

    // Not cached: fetched, stored as .amr, played; a file that cannot be decoded ends at once.
    auto c = message(4, 1, "2\"");
    c->fileName = "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC";
    auto d = message(4, 1, "2\"");
    d->fileName = "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD";
    // The file name is part of the request body, so the peer can answer the D voice with something
    // that is no sound and the C voice with real WAV bytes.
    http_.onHandler("POST", "/voicedownload", [wav](const peer::HttpExchange& ex) {
        return ex.body.find("DDDD") != std::string::npos ? peer::HttpReply::text("not a sound")
                                                         : peer::HttpReply::text(wav, "application/octet-stream");
    });
    auto cellC = show(c);
    center.post(IMChatViewCell::kVoiceWillPlay, c.get());
    // While the file is on its way the voice icon is hidden.
    EXPECT_TRUE(cellC->voiceView->isHidden());
    ASSERT_TRUE(waitFor([&] { return cellC->player && cellC->player->isPlaying(); }));
    EXPECT_EQ(http_.requestsTo("/voicedownload")[0].body, "did=500&dtp=1&vtp=3&md5=" + c->fileName);
    EXPECT_TRUE(IMLocalFileManager::imFileExistsWithName(c->fileName + ".amr"));
    auto cellD = show(d);
    center.post(IMChatViewCell::kVoiceWillPlay, d.get());
    // Waits for the request before looking at the spinner, so that a spinner at rest means
    // finished and not yet to start.
    ASSERT_TRUE(waitFor([&] { return http_.requestsTo("/voicedownload").size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return !cellD->activityView->isAnimating(); }));
    // No player is left for data that does not decode, and the icon is back at rest.
    EXPECT_FALSE(cellD->player);
    EXPECT_FALSE(cellD->isVoiceAnimating());
    EXPECT_FALSE(cellD->voiceView->isHidden());
}

// A downloaded voice is kept only when it is whole and playback decodes at least a frame of it: any
// other body (nothing to decode, a header alone, a cut sound) is not stored, the spinner stops, the
// icon shows at rest, and the next tap asks again.
TEST_F(CellTest, AVoiceThatCannotBeDecodedIsNotKeptAndIsAskedForAgain) {
    startHttp();
    const std::string wav = wavBytes(home_);
    auto voice = message(4, 1, "1\"");
    voice->fileName = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";
    auto cell = show(voice);
    auto& center = fd::NotificationCenter::defaultCenter();
    // A sound of a format the cell plays, whole (it plays) and cut to a third.
    auto cutToAThird = [&](int format) {
        const std::string whole = soundBytes(home_, format);
        // The whole sound has to give a player first; otherwise a failure of the cut one could
        // come from a format the player lacks and not from the cut.
        EXPECT_NE(fd::AudioPlayer::create(whole), nullptr) << format;
        return peer::HttpReply::text(whole.substr(0, whole.size() / 3), "application/octet-stream");
    };
    // The WAV header is 44 bytes long: 40 bytes end inside it, 44 are a complete header with no
    // frame behind it, and a third of the file has frames, but fewer than the header announces.
    const struct {
        const char* what;
        peer::HttpReply reply;
    } bad[] = {
        {"an empty body", peer::HttpReply::text("", "application/octet-stream")},
        {"an HTML page", peer::HttpReply::text("<!DOCTYPE html><html><body>维护中</body></html>", "text/html")},
        {"a cut sound", peer::HttpReply::text(wav.substr(0, 40), "application/octet-stream")},
        {"a header alone", peer::HttpReply::text(wav.substr(0, 44), "application/octet-stream")},
        {"a sound cut to a third", peer::HttpReply::text(wav.substr(0, wav.size() / 3), "application/octet-stream")},
        {"an AU cut to a third", cutToAThird(SF_FORMAT_AU | SF_FORMAT_PCM_16)},
        {"an MP3 cut to a third", cutToAThird(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III)},
        {"a FLAC cut to a third", cutToAThird(SF_FORMAT_FLAC | SF_FORMAT_PCM_16)},
        {"an Ogg Vorbis cut to a third", cutToAThird(SF_FORMAT_OGG | SF_FORMAT_VORBIS)},
        {"an AIFF cut to a third", cutToAThird(SF_FORMAT_AIFF | SF_FORMAT_PCM_16)},
    };
    // Counts the requests expected so far. Had a bad body been stored, the next tap would find it
    // in the cache and the peer's count would stay behind.
    size_t asked = 0;
    for (const auto& c : bad) {
        // One reply is queued per tap, so the bodies are met in the order of the table.
        http_.enqueue("POST", "/voicedownload", c.reply);
        center.post(IMChatViewCell::kVoiceWillPlay, voice.get());
        ASSERT_TRUE(waitFor([&] { return http_.requestsTo("/voicedownload").size() == asked + 1; })) << c.what;
        ++asked;
        ASSERT_TRUE(waitFor([&] { return !cell->activityView->isAnimating(); })) << c.what;
        EXPECT_FALSE(IMLocalFileManager::imFileExistsWithName(voice->fileName + ".amr")) << c.what;
        EXPECT_FALSE(cell->voiceView->isHidden()) << c.what;
        EXPECT_FALSE(cell->isVoiceAnimating()) << c.what;
        // Having no player and having a stopped one are both acceptable here.
        EXPECT_FALSE(cell->player && cell->player->isPlaying()) << c.what;
    }
    // The host is healthy again: the next tap fetches, keeps and plays the voice; then the cache plays it.
    http_.enqueue("POST", "/voicedownload", peer::HttpReply::text(wav, "application/octet-stream"));
    center.post(IMChatViewCell::kVoiceWillPlay, voice.get());
    ASSERT_TRUE(waitFor([&] { return cell->player && cell->player->isPlaying(); }));
    // The stored file is the downloaded body, byte for byte.
    EXPECT_EQ(IMLocalFileManager::imFileWithName(voice->fileName + ".amr"), wav);
    center.post(IMChatViewCell::kVoiceWillPlay, voice.get());  // stops
    // Starts the voice again after the post before has stopped it. The request count checked below
    // does not grow, so the sound came from the stored file.
    center.post(IMChatViewCell::kVoiceWillPlay, voice.get());
    EXPECT_TRUE(cell->player && cell->player->isPlaying());
    EXPECT_EQ(http_.requestsTo("/voicedownload").size(), asked + 1);
}

TEST_F(CellTest, PicturesDownloadOnceAndShowTheirUploadState) {
    startHttp();
    // Renders a small view to a real PNG, whose bytes the peer then serves.
    auto picture = ui::make<ui::View>(ui::Rect(0, 0, 50, 40));
    picture->setBackgroundColor(ui::Color::gray());
    std::string png = (home_ / "p.png").string();
    ASSERT_TRUE(ui::Renderer::writePNG(*picture, png, 1));
    std::ifstream in(png, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    peer::HttpReply held = peer::HttpReply::text(bytes.str(), "image/png");
    // Holds the reply back until releaseHeld(), which gives the test time to see the loading
    // picture and the spinner.
    held.hold = true;
    http_.on("POST", "/download", held);

    auto received = message(3, 1);
    received->fileName = "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE";
    auto cell = show(received);
    // Showing the row is enough to start the download; no tap is needed.
    ASSERT_TRUE(waitFor([&] { return http_.requestCount() == 1; }));
    EXPECT_EQ(cell->msgImageView->image()->name(), "pic_loading");
    EXPECT_TRUE(cell->activityView->isAnimating());
    EXPECT_EQ(http_.requestsTo("/download")[0].body, "did=500&dtp=1&md5=" + received->fileName);
    http_.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !cell->activityView->isAnimating(); }));
    EXPECT_NE(cell->msgImageView->image()->name(), "pic_loading");
    EXPECT_TRUE(cell->loadView->isHidden());
    show(received, false, cell);  // found in the cache now
    EXPECT_EQ(http_.requestCount(), 1u);

    // A name that is not a chat file name touches no file and asks for nothing.
    auto odd = message(3, 1);
    odd->fileName = "../Documents/500";
    show(odd, false, cell);
    EXPECT_EQ(cell->msgImageView->image()->name(), "pic_loading");
    EXPECT_EQ(http_.requestCount(), 1u);

    auto own = message(3, 0);
    // Takes the name of the picture that is already cached, so the upload states are shown over a
    // picture that needs no download.
    own->fileName = received->fileName;
    // The upload progress doubles as a state: 37 shows as a percentage with the spinner turning,
    // -2 is a failed upload with the spinner stopped, and -1, tested below, means no overlay at
    // all.
    const std::pair<int64_t, std::string> states[] = {{37, "37%"}, {-2, "图片上传失败"}};
    for (const auto& [progress, text] : states) {
        own->progressNum = progress;
        show(own, false, cell);
        EXPECT_FALSE(cell->loadView->isHidden());
        EXPECT_EQ(cell->loadView->labProgress->text(), text);
        EXPECT_EQ(cell->loadView->indicatorView->isAnimating(), progress != -2);
        // The overlay has to match the picture's size exactly.
        EXPECT_EQ(cell->loadView->frame().size, cell->msgImageView->frame().size);
    }
    own->progressNum = -1;
    show(own, false, cell);
    EXPECT_TRUE(cell->loadView->isHidden());
    show(received, false, cell);  // a received picture in a cell that showed an upload
    EXPECT_TRUE(cell->loadView->isHidden());
}

// One cell goes through a status, a text, an expression, a job card and a text again. What one
// kind sets and the next does not share, such as corner radius, font size, bubble image and card
// views, must be put back on the way.
TEST_F(CellTest, AReusedCellKeepsNothingOfItsLastRow) {
    auto status = message(7, 0, "邀请对方来面试");
    auto cell = show(status);
    EXPECT_TRUE(cell->contentBtn->clipsToBounds());
    EXPECT_EQ(cell->rtLab->font().pointSize, 14);
    EXPECT_EQ(cell->rtLab->textAlignment(), ui::TextAlignment::Center);
    // Half the height as radius gives the status fully round ends.
    EXPECT_EQ(cell->contentBtn->layer().cornerRadius(), cell->contentRect().size.height / 2);

    auto text = message(1, 1, "你好");
    show(text, false, cell);
    EXPECT_EQ(cell->contentBtn->layer().cornerRadius(), 0);
    EXPECT_EQ(cell->rtLab->font().pointSize, 16);
    EXPECT_EQ(cell->contentBtn->currentBackgroundImage()->name(), "chatto_bg_normal");
    EXPECT_EQ(cell->rtLab->frame().origin.x, 18);

    auto face = message(1, 1, "face1002");
    // With expressType 1 the content is the name of an image: it is drawn as a picture, and the
    // bubble behind it goes away.
    face->expressType = 1;
    show(face, false, cell);
    EXPECT_EQ(cell->contentBtn->currentBackgroundImage(), nullptr);
    EXPECT_FALSE(cell->msgImageView->isHidden());
    EXPECT_EQ(cell->msgImageView->image()->name(), "face1002");

    auto job = message(9, 0);
    auto jm = std::make_shared<IMChatResumeModel>();
    jm->type = "1";
    jm->jobName = "一个很长很长很长很长很长很长的职位名称";
    job->exContent = jm;
    show(job, false, cell);
    auto cards = tagged(*cell);
    ASSERT_EQ(cards.size(), 2u);
    // The view tagged 234 starts at the top of the row and the one tagged 233 lies 21 points down.
    // Showing the time pushes both by 40, to 40 and 61.
    for (auto* v : cards) EXPECT_EQ(v->frame().origin.y, v->tag() == 234 ? 0 : 21);
    show(job, true, cell);
    for (auto* v : tagged(*cell)) EXPECT_EQ(v->frame().origin.y, v->tag() == 234 ? 40 : 61);
    auto* name = ui::drive::findByText(*cell, *jm->jobName);
    ASSERT_TRUE(name);
    // The long name is held to 300 / 2 - 30 = 120 points, however much text there is.
    EXPECT_EQ(name->frame().size.width, 300 / 2 - 30);
    show(text, false, cell);
    EXPECT_TRUE(tagged(*cell).empty());
}

TEST_F(CellTest, VisitorCardAnswersOnceAndTurnsDone) {
    auto visitor = message(8, 1);
    auto b = std::make_shared<IMUIMessageBellModel>();
    b->type = "20";
    b->c = "Ta来自：电脑\n<font color='#808080' size=13>Ta访问了：司机</font>";
    visitor->exContent = b;
    auto cell = show(visitor);
    cell->delegate = taps;
    auto* answer = dynamic_cast<ui::Button*>(ui::drive::findByText(*cell, "快速应答"));
    ASSERT_TRUE(answer);
    ASSERT_TRUE(ui::drive::tap(*answer));
    ASSERT_EQ(taps->tapped.size(), 1u);
    EXPECT_EQ(taps->tapped[0], visitor);
    // The app's own markup is styled: the visit line is grey and 13 points.
    IMRichTextLabel* rich = nullptr;
    // The cell can hold several of these labels; the one with attributed text is the one the
    // markup was read into.
    for (auto* label : ui::drive::findAll<IMRichTextLabel>(*cell))
        if (label->attributedText()) rich = label;
    ASSERT_TRUE(rich);
    EXPECT_EQ(rich->attributedText()->string(), "Ta来自：电脑\nTa访问了：司机");

    // The cell follows postStatus by itself: setting it changes the card with no second show().
    visitor->postStatus.set(1);  // the screen marks the visitor answered
    auto* done = dynamic_cast<ui::Button*>(ui::drive::findByText(*cell, "已应答"));
    ASSERT_TRUE(done);
    EXPECT_EQ(ui::drive::findByText(*cell, "快速应答"), nullptr);
    // With no action left, a tap on the finished button reaches nobody, so the visitor is answered
    // once.
    EXPECT_EQ(done->actionCount(ui::TouchUpInside), 0u);
}

TEST_F(CellTest, CardTextsAndCategoryNames) {
    EXPECT_EQ(IMChatViewCell::cateNameWithCateId("12"), "二手房");
    // An id without a name gives no value rather than an empty text.
    EXPECT_EQ(IMChatViewCell::cateNameWithCateId("16"), std::nullopt);
    auto follow = message(8, 0);
    auto b = std::make_shared<IMUIMessageBellModel>();
    b->type = "22";
    // The id 12 comes out as its category name in the card's heading, as in the lookup above.
    b->t = "12";
    b->c = "两室";
    follow->exContent = b;
    auto cell = show(follow);
    EXPECT_TRUE(ui::drive::findByText(*cell, "我在关注二手房信息："));

    IMMemMgr::sharedInstance().userSelectedIndustryId = 0;
    std::string server = IMMemMgr::sharedInstance().randomImageServer();
    auto picture = message(8, 1);
    auto p = std::make_shared<IMUIMessageBellModel>();
    p->type = "4";
    p->c = "旺铺";
    // This is not taken for a picture address, so the card has no picture and its title starts at
    // the left edge.
    p->u = "short";
    picture->exContent = p;
    show(picture, false, cell);
    EXPECT_TRUE(cell->voiceView->isHidden());
    EXPECT_EQ(ui::drive::findByText(*cell, "旺铺")->frame().origin.x, 0);
    // A full address is loaded as it is (here from the local peer), shown when it arrives.
    startHttp();
    auto art = ui::make<ui::View>(ui::Rect(0, 0, 65, 55));
    art->setBackgroundColor(ui::Color::rgba(0.2, 0.5, 0.9));
    std::string png = (home_ / "card.png").string();
    ASSERT_TRUE(ui::Renderer::writePNG(*art, png, 1));
    std::ifstream in(png, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    peer::HttpReply held = peer::HttpReply::text(bytes.str(), "image/png");
    held.hold = true;
    http_.on("GET", "/pictures/a-card-picture-of-this-post.png", held);
    // The message shares this card model, so the new address is in place without handing the model
    // over again.
    p->u = http_.baseUrl() + "/pictures/a-card-picture-of-this-post.png";
    // Sets this case apart from "short": the address must be more than ten characters longer than
    // the image server's own.
    ASSERT_GT(p->u->size(), server.size() + 10);
    show(picture, false, cell);
    EXPECT_FALSE(cell->voiceView->isHidden());
    // The title moves from 0 to 70 to make room for the picture as soon as there is an address,
    // before the picture has arrived.
    EXPECT_EQ(ui::drive::findByText(*cell, "旺铺")->frame().origin.x, 70);
    EXPECT_EQ(cell->voiceView->image()->name(), "bell_Qvlogo");
    ASSERT_TRUE(waitFor([&] { return http_.requestCount() == 1; }));
    http_.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return cell->voiceView->image()->name() != "bell_Qvlogo"; }));
    EXPECT_EQ(cell->voiceView->image()->size(), (ui::Size{65, 55}));
    EXPECT_EQ(http_.requestCount(), 1u);

    auto plain = message(10, 1);
    auto iv = std::make_shared<IMUIMessageBellModel>();
    iv->type = "21";
    iv->c = "普通文字";
    plain->exContent = iv;
    show(plain, false, cell);
    // A card of type 21 is shown as ordinary text in the cell's label.
    EXPECT_EQ(cell->rtLab->text(), "普通文字");
}

// What the layout measured is what the cell's label draws: the label's text fits its frame exactly.
TEST_F(CellTest, TheLabelDrawsWhatTheLayoutMeasured) {
    const std::string longText = "这是一条很长的消息，它会折成好几行，好让测量和绘制的宽度都起作用，再多写一些字吧";
    // cardType is null for messages without a card; for content type 8 it is the type of the card
    // whose text is measured.
    const struct {
        int contentType;
        const char* cardType;
        std::string text;
    } cases[] = {
        {1, nullptr, "你好"},
        {1, nullptr, longText},
        {1, nullptr, "<font color='#808080' size=13>Ta访问了：司机</font>和" + longText},
        {1, nullptr, "<b>粗体</b> <font color=red>红</font>"},
        {7, nullptr, longText + longText},
        {7, nullptr, "一二三四五六七八九十一二三四五六七八九十一"},
        {7, nullptr, "<font color='#FF0000' size=20>" + longText + "</font>"},
        {8, "21", longText},
        {8, "21", "<font color='#808080' size=13>" + longText + "</font>"},
    };
    // Runs the table for 0 and 1, which the picture test uses for an own and a received message.
    for (int own = 0; own < 2; ++own) {
        for (const auto& c : cases) {
            auto m = message(c.contentType, own, c.text);
            if (c.cardType) {
                auto b = std::make_shared<IMUIMessageBellModel>();
                b->type = c.cardType;
                b->c = c.text;
                m->exContent = b;
            }
            auto cell = show(m);
            ui::Rect label = cell->rtLab->frame();
            // Asks the label for the size it needs at the width it was given. If layout and label
            // read the markup or wrapped lines differently, text would be cut off or leave a gap.
            ui::Size needed = cell->rtLab->optimumSize(label.size.width);
            EXPECT_NEAR(needed.height, label.size.height, 0.01) << c.contentType << " " << c.text;
            // For a status the width is left out: its text is centred, so the label may be wider
            // than its longest line.
            if (c.contentType != 7) EXPECT_NEAR(needed.width, label.size.width, 0.01) << c.contentType << " " << c.text;
        }
    }
}

// A partner's long text in the app's own markup lays out as a text, a status and a card (a
// backtracking reader ran out of stack at about 30 KB; reading a megabyte is the markup's test).
TEST_F(CellTest, LongTextInMarkupLaysOut) {
    // The phrase has 16 bytes, so 4096 copies fill 64 KiB exactly, and the tags below make it one
    // long font element.
    std::string words;
    while (words.size() < (64 << 10)) words += "Ta visited post ";
    const std::string markup = "<font color='#808080' size=13>" + words + "</font>";
    const struct {
        int contentType;
        const char* cardType;
    } cases[] = {{1, nullptr}, {7, nullptr}, {8, "21"}};
    for (const auto& c : cases) {
        auto m = message(c.contentType, 0, markup);
        if (c.cardType) {
            auto b = std::make_shared<IMUIMessageBellModel>();
            b->type = c.cardType;
            b->c = markup;
            m->exContent = b;
        }
        auto cell = show(m);
        ASSERT_TRUE(cell->rtLab->attributedText()) << c.contentType;
        // The full text must come out without its tags and with nothing dropped at the end.
        EXPECT_EQ(cell->rtLab->attributedText()->string(), words) << c.contentType;
        // More than 1000 points of height means that the text wrapped over many lines.
        EXPECT_GT(cell->rtLab->frame().height(), 1000) << c.contentType;
    }
}

// Only a 32-hex-digit name (either case, as written) names a cached file or a download.
TEST_F(CellTest, OnlyChatFileNamesReachTheCacheOrTheHost) {
    startHttp();
    std::string wav = wavBytes(home_);
    const std::string lower = "abcdef0123456789abcdef0123456789";
    // A lower-case name is found in the cache here; the other voice tests use upper-case ones.
    ASSERT_EQ(IMLocalFileManager::imSaveFileWithData(wav, lower + ".wav"), 0);
    auto voice = message(4, 1, "1\"");
    voice->fileName = lower;
    auto cell = show(voice);
    fd::NotificationCenter::defaultCenter().post(IMChatViewCell::kVoiceWillPlay, voice.get());
    EXPECT_TRUE(cell->player && cell->player->isPlaying());

    // The names break the rule in different ways: a path part, a last character that is no hex
    // digit though the length is 32, 33 digits, and nothing at all.
    for (const char* name : {"../abcdef0123456789abcdef012345", "ABCDEF0123456789ABCDEF012345678G",
                             "abcdef0123456789abcdef01234567890", ""}) {
        auto odd = message(4, 1, "1\"");
        odd->fileName = name;
        // A new cell for each name, so no player from an earlier round can blur the result.
        auto oddCell = show(odd);
        fd::NotificationCenter::defaultCenter().post(IMChatViewCell::kVoiceWillPlay, odd.get());
        EXPECT_FALSE(oddCell->player) << name;
        EXPECT_FALSE(oddCell->activityView->isAnimating()) << name;
    }
    // Runs what is still queued, so that a request sent late would be counted too.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(http_.requestCount(), 0u);
}

// The sensor is shared, so a cell that let go of its voice without switching monitoring off would
// leave it on for the whole app.
TEST_F(CellTest, ACellReusedOrDestroyedWhileItsVoicePlaysReleasesTheSensor) {
    auto voice = message(4, 1, "1\"");
    voice->fileName = "ABCDEFABCDEFABCDEFABCDEFABCDEFAB";
    ASSERT_EQ(IMLocalFileManager::imSaveFileWithData(wavBytes(home_), voice->fileName + ".wav"), 0);
    auto cell = show(voice);
    fd::NotificationCenter::defaultCenter().post(IMChatViewCell::kVoiceWillPlay, voice.get());
    ASSERT_TRUE(cell->player && cell->player->isPlaying());
    ASSERT_TRUE(fd::ProximitySensor::shared().isMonitoringEnabled());
    // Shows a text in the playing cell: reuse has to stop the voice, though the stopped player may
    // stay in the cell.
    show(message(1, 1, "你好"), false, cell);
    EXPECT_FALSE(cell->player->isPlaying());
    EXPECT_FALSE(fd::ProximitySensor::shared().isMonitoringEnabled());
    // A cell that still observed the sensor would answer this by moving the sound to the earpiece.
    fd::ProximitySensor::shared().simulate(true);  // no longer observed
    EXPECT_EQ(fd::AudioSession::sharedInstance().category(), fd::AudioSession::kCategoryPlayback);
    // Puts the shared sensor back for whatever runs next.
    fd::ProximitySensor::shared().simulate(false);

    // A cell that goes away while its voice plays releases the sensor too.
    show(voice, false, cell);
    fd::NotificationCenter::defaultCenter().post(IMChatViewCell::kVoiceWillPlay, voice.get());
    ASSERT_TRUE(fd::ProximitySensor::shared().isMonitoringEnabled());
    // Both owners must let go, the window here and the test's own pointer next, before the cell is
    // destroyed.
    cell->removeFromSuperview();
    cell.reset();
    EXPECT_FALSE(fd::ProximitySensor::shared().isMonitoringEnabled());
}
