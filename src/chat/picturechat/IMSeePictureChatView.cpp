/*
 * Builds and lays out a job seeker's card. create makes the subviews through build, and setData
 * passes a resume to fill, which writes the texts, places the views by screen size and may end by
 * putting a guide over the window. Some views are shrunk by a transform that setScale stores and
 * fill must allow for when it places them. The 480-point flag and the guide mark are shared by
 * every card in the process.
 */
#include "chat/picturechat/IMSeePictureChatView.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "chat/model/TextPresence.h"
#include "chat/support/ChatImageLoading.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobModels.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <cmath>

namespace {

// Written by each build and read again by fill, so both use the same choice for 480-point screens.
bool screenIs480 = false;
bool guideShownThisRun = false;

double S() { return ui::Screen::main().bounds().size.width; }
double H() { return ui::Screen::main().bounds().size.height; }

// The screen's mode in pixels.
bool modeIs(double w, double h) {
    // Points times scale gives pixels, so 320 x 568 at scale 2 is the mode 640 x 1136. The
    // half-pixel tolerance absorbs rounding.
    double scale = ui::Screen::main().scale();
    return std::abs(S() * scale - w) < 0.5 && std::abs(H() * scale - h) < 0.5;
}

// "-1" stands for "no value" in resume fields. A missing text gives false, so callers handle that
// case themselves.
bool readsMinusOne(const std::optional<std::string>& text) {
    return text && ValueReading::textIntValue(*text) == -1;
}

// Characters (code points) of a UTF-8 text.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence: 0xE6 begins three bytes, as in most
        // Chinese characters. substr stops at the end of the text, so a sequence cut short gives a
        // shorter last piece and does not throw.
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

ui::Rect withOrigin(const ui::View& v, double x, double y) { return ui::Rect(x, y, v.frame().size.width, v.frame().size.height); }

}  // namespace

// Cards must come from here: until build has run the view members are null, and fill uses them
// without a check.
std::shared_ptr<IMSeePictureChatView> IMSeePictureChatView::create(const ui::Rect& frame) {
    auto card = ui::make<IMSeePictureChatView>();
    card->setFrame(frame);
    card->build();
    return card;
}

// Clears only the in-memory mark. A stored kGuideShownKey still holds the guide back until it is
// cleared as well.
void IMSeePictureChatView::resetGuideForTesting() { guideShownThisRun = false; }

void IMSeePictureChatView::build() {
    // Must come before setScale below, which picks its factor by this flag.
    screenIs480 = H() == 480;
    locationImageView = ui::make<ui::ImageView>(ui::Image::named("location-pin"));
    locationImageView->sizeToFit();
    pictureImageView = ui::make<ui::ImageView>(ui::Rect(0, 0, 230, 230));
    // Half of 230, which makes the photo a circle. The transform shrinks radius and bounds
    // together, so it stays round at any scale.
    pictureImageView->layer().setCornerRadius(115);
    pictureImageView->setClipsToBounds(true);
    statusImageView = ui::make<ui::ImageView>(ui::Image::named("job_recommend"));
    statusImageView->sizeToFit();
    statusImageView->setFrame(withOrigin(*statusImageView, 0, 20));
    hiButton = ui::Button::withType(ui::ButtonType::Custom);
    hiButton->setFrame(ui::Rect(0, 0, 160, 35));
    hiButton->setBackgroundColor(ColorAdditions::imQvOrangeColor());
    hiButton->setTitle("打招呼");
    hiButton->setTitleColor(ui::Color::whiteColor());
    hiButton->layer().setCornerRadius(5);
    hiButton->setClipsToBounds(true);
    statusLabel = ui::make<ui::Label>();
    statusLabel->setTextColor(ColorAdditions::imWhiteColor());
    statusLabel->setFont(FontAdditions::im24pxFont());
    statusLabel->setText("根据职位推荐");
    statusLabel->sizeToFit();
    statusLabel->setFrame(withOrigin(*statusLabel, 0, 20));
    locationLabel = ui::make<ui::Label>();
    locationLabel->setTextColor(ColorAdditions::imQvOrangeColor());
    locationLabel->setFont(FontAdditions::im30pxFont());
    topLabel = ui::make<ui::Label>();
    topLabel->setTextColor(ColorAdditions::imBlackColor());
    topLabel->setFont(FontAdditions::im32pxFont());
    topLabel->setTextAlignment(ui::TextAlignment::Center);
    midLabel = ui::make<ui::Label>();
    midLabel->setTextAlignment(ui::TextAlignment::Right);
    midLabel->setTextColor(ColorAdditions::imBlackColor());
    midLabel->setFont(FontAdditions::im32pxFont());
    bottomLabel = ui::make<ui::Label>();
    bottomLabel->setTextAlignment(ui::TextAlignment::Center);
    bottomLabel->setFont(FontAdditions::im32pxFont());
    // Later subviews lie on top, so statusLabel has to follow statusImageView to be readable over
    // the tag.
    for (auto v : std::vector<std::shared_ptr<ui::View>>{locationImageView, pictureImageView, statusImageView, hiButton,
                                                         statusLabel, locationLabel, topLabel, midLabel, bottomLabel})
        addSubview(v);
    // A 375-point wide screen gives 1 and a 414-point one 1.104. A 480-point high screen takes
    // 0.7, less than its width alone would give.
    setScale(screenIs480 ? 0.7 : S() / 375);
    setBackgroundColor(ColorAdditions::imWhiteColor());
    layer().setCornerRadius(5);
    setClipsToBounds(true);
    layer().setShadowColor(ui::Color::rgba(1, 0, 0));
    layer().setShadowRadius(1);
    layer().setShadowOffset(ui::Size{0, 2.5});
}

void IMSeePictureChatView::setScale(double s) {
    scale = s;
    auto t = ui::AffineTransform::scale(s, s);
    // Only these five views are scaled. The pin and the top, middle and bottom labels keep their
    // natural size, and fill sets their frames directly. A new scale moves nothing by itself:
    // positions follow at the next fill.
    for (auto v : std::vector<std::shared_ptr<ui::View>>{pictureImageView, statusLabel, statusImageView, locationLabel,
                                                         hiButton})
        v->setTransform(t);
}

std::string IMSeePictureChatView::distanceText(const std::optional<std::string>& dis) {
    std::string text = dis.value_or("");
    // "km" is tested before the single "m", because it ends in "m" too. "12km" becomes "12公里",
    // "80km" becomes "大于50公里" and "800m" becomes "小于1公里". "-1" gives an empty text, and other
    // texts pass unchanged.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "km") == 0) {
        text = text.substr(0, text.size() - 2) + "公里";
        if (ValueReading::textLongLongValue(text) > 50) text = "大于50公里";
        return text;
    }
    if (!text.empty() && text.back() == 'm') return "小于1公里";
    if (readsMinusOne(text)) return "";
    return text;
}

void IMSeePictureChatView::setData(std::any object) {
    data = std::move(object);
    // The pointer form of any_cast gives null for another type instead of throwing, so other
    // objects are kept and the card stays as it was.
    if (auto* resume = std::any_cast<std::shared_ptr<JobResumeModel>>(&data))
        if (*resume) fill(**resume);
}

void IMSeePictureChatView::fill(JobResumeModel& r) {
    auto& mem = IMMemMgr::sharedInstance();
    locationLabel->setText(distanceText(r.dis));
    // Writes into the caller's resume, which is shared and not copied. The lines below dereference
    // name and sexStr, so both need a value from here on.
    if (!isPresentText(r.name)) r.name = std::string();
    if (!isPresentText(r.sexStr)) r.sexStr = std::string();

    auto chars = characters(*r.name);
    std::string name = *r.name;
    // Four or more characters are cut to three plus dots: "ABCD" shows as "ABC...". Cutting by
    // characters keeps multi-byte ones whole, and the accessibility labels below still carry the
    // full name.
    if (chars.size() >= 4) name = chars[0] + chars[1] + chars[2] + "...";
    std::string age = r.age && *r.age != -1 ? std::to_string(*r.age) + "岁" : std::string();
    topLabel->setText(" " + name + "  " + *r.sexStr + "  " + age + " ");
    pictureImageView->setAccessibilityLabel("照片：" + *r.name);
    hiButton->setAccessibilityLabel("打招呼：" + *r.name);

    auto placeholder = ui::Image::named("im_male_icon");
    if (!r.imageUrl || readsMinusOne(r.imageUrl) || r.imageUrl->empty()) pictureImageView->setImage(placeholder);
    else ChatImageLoading::setImageWithURL(pictureImageView, *r.imageUrl, placeholder);

    // The first non-empty text wins: the resume's district, then the remembered city, then "北京"
    // for a free login with a positive latitude. Otherwise the label stays empty.
    std::string mid = readsMinusOne(r.bus) ? std::string() : r.bus.value_or("");
    if (mid.empty()) mid = mem.cityName.value_or("");
    if (mid.empty() && mem.bFreeLogin && mem.curCoordinate.latitude > 0) mid = "北京";
    midLabel->setText(mid);

    std::string bottom = "期望职位：" + (isPresentText(r.cname) ? *r.cname : std::string("未填写")) + " ";
    ui::TextAttributes all;
    all.foreground = ColorAdditions::imBlackColor();
    all.font = FontAdditions::im32pxFont();
    ui::AttributedString styled(bottom, all);
    ui::TextAttributes head;
    head.foreground = ColorAdditions::imGrayFontColor();
    // Covers the five characters of "期望职位：", which turn grey while the position stays black. A
    // change to that prefix needs a matching length here.
    styled.addAttributes(head, ui::TextRange{0, 5});
    bottomLabel->setAttributedText(styled);

    // Layout.
    double s = scale;
    // At a height of 667 points gapA is about 44.5 and gapB about 14.2; the 640 x 1136 mode takes
    // the tighter 25 and 8.
    double gapA = modeIs(640, 1136) ? 25 : H() * 25 / 375;
    double gapB = modeIs(640, 1136) ? 8 : H() * 8 / 375;
    double gapC = modeIs(640, 1136) || modeIs(640, 960) ? 10 : S() * 10 / 320;
    double gapD = modeIs(640, 1136) || modeIs(640, 960) ? 26 : 11 + S() * 15 / 320;

    // Views under the card's scale: their frames are given in the card's coordinates.
    auto place = [s](ui::View& v, const ui::Rect& frame) {
        v.setBounds(ui::Rect(0, 0, frame.size.width / s, frame.size.height / s));
        v.setCenter(ui::Point{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    };
    // Bounds hold the size before scaling, so multiplying by s here applies the scale once; the
    // frame would already include it.
    ui::Size tag = statusImageView->bounds().size;
    place(*statusImageView, ui::Rect(0, 20 * s, tag.width * s, tag.height * s));
    ui::Rect si = statusImageView->frame();
    bool nearby = mem.bFreeLogin || !r.validposition || *r.validposition == 0;
    statusLabel->setText(nearby ? "附近求职者" : "根据职位推荐");
    // The wording has just changed, so the label is measured again before it is centred on the
    // tag.
    statusLabel->sizeToFit();
    ui::Size ls = statusLabel->bounds().size;
    place(*statusLabel, ui::Rect(5, si.origin.y + (si.size.height - ls.height * s) / 2, ls.width * s, ls.height * s));

    double photo = 230 * s;
    double py = screenIs480 ? 20 : si.origin.y + si.size.height + gapA;
    // The layout takes the card to be 60 points narrower than the screen. At 375 points the middle
    // is 157.5, and a 230-point photo starts at 42.5.
    place(*pictureImageView, ui::Rect((S() - 60) / 2 - photo / 2, py, photo, photo));
    ui::Rect pf = pictureImageView->frame();
    double bw = 160 * s, bh = 35 * s;
    // Measured up from the screen's height, not down from the labels: 667 points at scale 1 gives
    // 667 - 160 - 35 - 35 = 437.
    place(*hiButton, ui::Rect(pf.origin.x + pf.size.width / 2 - bw / 2, H() - 160 - bh - 35 * s, bw, bh));
    topLabel->setFrame(ui::Rect(10, pf.origin.y + pf.size.height + (screenIs480 ? 10 : 30 * s), S() - 80, 15));
    ui::Rect tf = topLabel->frame();
    midLabel->setFrame(ui::Rect(10, tf.origin.y + tf.size.height + gapB, (S() - 60) / 2 - 20, 15));
    ui::Rect mf = midLabel->frame();
    bottomLabel->setFrame(ui::Rect(10, mf.origin.y + mf.size.height + gapB, S() - 80, 15));
    ui::Rect lf = locationImageView->frame();
    // The pin starts gapC after the district and the distance text gapD after it, so gapD minus
    // gapC is the room the pin has.
    locationImageView->setFrame(ui::Rect(mf.origin.x + mf.size.width + gapC, mf.origin.y + (mf.size.height - lf.size.height) / 2,
                                         lf.size.width, lf.size.height));
    place(*locationLabel, ui::Rect(mf.origin.x + mf.size.width + gapD, mf.origin.y, 100, 15));

    bool hasDistance = isPresentText(r.dis);
    locationImageView->setHidden(!hasDistance);
    locationLabel->setHidden(!hasDistance);

    // Stays last because showGuide copies hiButton's frame, which is final only after the layout
    // above.
    if (!guideShownThisRun && !mem.bFreeLogin && !fd::UserDefaults::standard().boolForKey(kGuideShownKey)) showGuide();
}

void IMSeePictureChatView::showGuide() {
    guideShownThisRun = true;
    fd::UserDefaults::standard().setBool(kGuideShownKey, true);
    auto window = ui::Application::shared().window();
    if (!window) return;
    double s = scale;
    // The overlay is built once per card; a later call only adds the same view to the window
    // again.
    if (!launchView) {
        launchView = ui::make<ui::View>(ui::Rect(0, 0, S(), H()));
        launchView->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
        auto pointer = ui::make<ui::ImageView>(ui::Image::named("chatted_remind"));
        double hy = hiButton->frame().origin.y;
        pointer->setFrame(ui::Rect(S() - 145 * s, hy / 2 + 64 - 375.5 * s / 2, 110.5 * s, 375.5 * s));
        launchView->addSubview(pointer);
        auto chatted = ui::make<ui::Label>();
        chatted->setText("已聊");
        chatted->setTextColor(ColorAdditions::imQvOrangeColor());
        chatted->setFont(ui::Font::systemFont(16));
        chatted->sizeToFit();
        chatted->setFrame(withOrigin(*chatted, S() - 48, 32));
        launchView->addSubview(chatted);
        auto copy = ui::Button::withType(ui::ButtonType::Custom);
        copy->setTitle(hiButton->title(ui::StateNormal));
        copy->setTitleColor(hiButton->titleColor(ui::StateNormal));
        copy->setBackgroundColor(hiButton->backgroundColor());
        copy->layer().setCornerRadius(5);
        copy->setClipsToBounds(true);
        copy->setUserInteractionEnabled(false);
        // Bounds and transform are copied instead of the frame, so the copy has the button's
        // scaled size, with its title scaled alike.
        copy->setBounds(hiButton->bounds());
        copy->setTransform(hiButton->transform());
        // The overlay covers the window from its origin, so window coordinates are its own.
        ui::Rect at = window->convertRectFrom(hiButton->frame(), this);
        copy->setCenter(ui::Point{at.origin.x + at.size.width / 2 + 30, at.origin.y + at.size.height / 2 + 97.5});
        launchView->addSubview(copy);
        // launchView owns the recognizer, so a strong capture would make a cycle and the overlay
        // would never be freed.
        std::weak_ptr<ui::View> weak = launchView;
        launchView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto v = weak.lock()) v->removeFromSuperview();
        }));
    }
    window->addSubview(launchView);
}
