/*
 * Draws the structured message cards of a chat cell: recommendation and visitor cards, an
 * interview card with four captioned rows, and a job offer. Each prepare method takes its typed
 * content from message->exContent and leaves without drawing when the cast fails. A card either
 * fills the row through addRowCard or sits in the bubble through innerArea, which reads its size
 * from messageFrame_, so that frame must already hold the laid-out message. Texts are measured
 * first, and in the bubble their heights place what comes below. The two cards with a button pass
 * a tap on to contentBtnAction.
 */
#include "base/IMUtility.h"
#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "chat/cell/IMChatViewCell.h"
#include "chat/layout/IMRichTextLabel.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/support/ChatImageLoading.h"
#include "foundation/Bundle.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "chat/support/ChatBasics.h"

#include <algorithm>
#include <map>

namespace {

// Measures text within width; the height stays open unless a caller caps it, as the picture card
// does with 40 and 20.
ui::Size sized(const std::string& text, const ui::Font& font, double width, double height = ui::kUnbounded) {
    return StringSizeAdditions::imSizeWithFontConstrainedToSize(text, font, ui::Size{width, height});
}

// The clear background lets the card's colour show through. The label is already in parent on
// return, so callers need the pointer just for extras such as a tag.
std::shared_ptr<ui::Label> label(ui::View& parent, const ui::Rect& frame, const std::string& text, const ui::Font& font,
                                 const ui::Color& color, int lines = 0,
                                 ui::LineBreakMode mode = ui::LineBreakMode::WordWrap) {
    auto l = ui::make<ui::Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    l->setBackgroundColor(ui::Color::clear());
    l->setNumberOfLines(lines);
    l->setLineBreakMode(mode);
    parent.addSubview(l);
    return l;
}

std::string textOrEmpty(const std::optional<std::string>& t) { return t.value_or(""); }

const ui::Color kSystemOrange = ui::Color::rgba(1.0, 0.584, 0.0);
const ui::Color kSystemGray = ui::Color::gray();

}  // namespace

// Maps a housing category id to its name, so "12" gives 二手房. An id outside the eight listed gives
// nullopt, which the card text turns into an empty name.
std::optional<std::string> IMChatViewCell::cateNameWithCateId(const std::string& cateId) {
    static const std::map<std::string, std::string> names = {
        {"8", "租房"},   {"9", "短租房/日租房"}, {"10", "合租房"}, {"11", "求租房"},
        {"12", "二手房"}, {"13", "写字楼"},       {"14", "商铺租售/生意转让"}, {"15", "厂房/仓库/土地"}};
    auto found = names.find(cateId);
    if (found == names.end()) return std::nullopt;
    return found->second;
}

// A visible time stamp takes the top 40, and the fixed row heights in IMUIMessageFrameModel grow
// by the same 40 with showTime. timeStampBtn must therefore be shown or hidden before a row card
// is built.
double IMChatViewCell::cardTop() const { return timeStampBtn->isHidden() ? 0 : 40; }

// Puts a caption and a white box straight on the cell, not in contentBtn. The caption is 16 high
// and the box starts 21 below the top, which leaves a gap of 5. Both carry a tag by which they can
// be told from the cell's other subviews.
std::shared_ptr<ui::View> IMChatViewCell::addRowCard(const std::string& caption, const ui::Color& color,
                                                     double captionWidth, double boxHeight) {
    double t = cardTop();
    label(*this, ui::Rect(10, t, captionWidth, 16), caption, FontAdditions::imNormalFont(), color)->setTag(kCardLineTag);
    auto box = ui::make<ui::View>(ui::Rect(10, t + 21, chat::screenWidth() - 20, boxHeight));
    box->setBackgroundColor(ColorAdditions::imWhiteColor());
    box->layer().setCornerRadius(5);
    // Clipping makes children that reach the edge, such as the answer button, follow the rounded
    // corners.
    box->setClipsToBounds(true);
    box->setTag(kCardBoxTag);
    addSubview(box);
    return box;
}

// Returns the bubble's drawing area, not yet added to a parent. setMessage adds 28 to the
// content's width and 20 to its height; the same amounts come off here, so content measured as 200
// by 60 gets 200 by 60. The 28 is split 10 and 18, with the 18 on the right for type 0 and on the
// left otherwise.
std::shared_ptr<ui::View> IMChatViewCell::innerArea() const {
    ui::Rect b = messageFrame_->contentF();
    bool own = messageFrame_->message()->type == 0;
    auto area = ui::make<ui::View>(ui::Rect(own ? 10 : 18, 10, b.size.width - 28, b.size.height - 20));
    area->setBackgroundColor(ui::Color::clear());
    return area;
}

// Picks the card by bell->type: "21" goes to textStep, "20" becomes a full-row card, and the rest
// are drawn in the bubble. Wt is the same W - 120 that setMessage measures with, so the two have
// to change together or text and bubble no longer match.
void IMChatViewCell::prepareBellMsg(const std::shared_ptr<IMUIMessageModel>& message) {
    auto bell = std::dynamic_pointer_cast<IMUIMessageBellModel>(message->exContent);
    if (!bell) return;
    double W = chat::screenWidth(), Wt = W - 120;
    std::string kind = textOrEmpty(bell->type);
    ui::Color cardColor = message->type == 0 ? ColorAdditions::imWhiteColor() : ColorAdditions::imBlackColor();
    ui::Font normal = FontAdditions::imNormalFont();

    if (kind == "21") {
        textStep(textOrEmpty(bell->c));
        return;
    }
    if (kind == "20") {
        auto box = addRowCard("访客信息:", ColorAdditions::imGrayFontColor(), W - 120, 134);
        ui::Size bs = box->frame().size;
        auto rich = ui::make<IMRichTextLabel>();
        // In a box 134 high the text runs from y 10 to 92, and the button begins at 92, so they
        // meet without overlapping.
        rich->setFrame(ui::Rect(10, 10, bs.width - 20, bs.height - 52));
        rich->setFont(normal);
        rich->setBackgroundColor(ui::Color::clear());
        rich->setTextColor(cardColor);
        rich->setRichText(textOrEmpty(bell->c));
        box->addSubview(rich);
        auto button = ui::Button::withType(ui::ButtonType::Custom);
        button->setFrame(ui::Rect(0, bs.height - 42, bs.width, 42));
        button->setClipsToBounds(true);
        button->titleLabel().setFont(FontAdditions::imBigBoldFont());
        // A nonzero postStatus marks the visitor as answered: the button turns grey and gets no
        // target, so a tap does nothing.
        if (message->postStatus.get() != 0) {
            button->setTitle("已应答");
            button->setTitleColor(ColorAdditions::imWhiteBtnHLColor());
            button->setBackgroundColor(kSystemGray);
        } else {
            button->setTitle("快速应答");
            button->setTitleColor(ui::Color::whiteColor());
            button->setBackgroundColor(kSystemOrange);
            // The handler holds a plain this, which may outlive the cell. It asks the weak token
            // first and does nothing once the int behind alive_ is gone.
            std::weak_ptr<int> alive = alive_;
            button->addTarget(this, [this, alive](ui::Control&) {
                if (alive.lock()) contentBtnAction();
            }, ui::TouchUpInside);
        }
        box->addSubview(button);
        return;
    }
    auto area = innerArea();
    // The branches below share this one area, and custumView keeps hold of it after the call.
    custumView = area;
    contentBtn->addSubview(area);
    if (kind == "22") {
        std::string name = cateNameWithCateId(textOrEmpty(bell->t)).value_or("");
        label(*area, ui::Rect(0, 0, Wt, 16), "我在关注" + name + "信息：", normal, cardColor);
        // The text starts at 18 and is h high, so the closing line at h + 20 keeps a gap of 2;
        // with h = 34 it stands at 54.
        double h = sized(textOrEmpty(bell->c), normal, Wt).height;
        label(*area, ui::Rect(0, 18, Wt, h), textOrEmpty(bell->c), normal, cardColor);
        label(*area, ui::Rect(0, h + 20, Wt, 16), "已推荐房源", FontAdditions::imSmallFont(), ui::Color::lightGray());
        return;
    }
    std::string title = bell->typeTitle();
    ui::Size ts = sized(title, normal, Wt);
    label(*area, ui::Rect(0, 0, ts.width, ts.height), title, normal, cardColor, 0, ui::LineBreakMode::CharWrap);
    // Everything under the title is placed from a; a title 17 high gives 19.
    double a = ts.height + 2;
    if (kind == "2") {
        ui::Size cs = sized(textOrEmpty(bell->c), normal, Wt);
        label(*area, ui::Rect(0, a, cs.width, cs.height), textOrEmpty(bell->c), normal, cardColor, 0,
              ui::LineBreakMode::TruncatingTail);
        // setMessage measures this same string in the same font and widens the bubble to it when
        // it exceeds Wt, so the line needs no width limit here.
        std::string line = IMUIMessageFrameModel::postCardLine(*bell);
        ui::Size ls = StringSizeAdditions::imSizeWithFont(line, normal);
        label(*area, ui::Rect(0, a + cs.height, ls.width, ls.height), line, normal, cardColor, 1,
              ui::LineBreakMode::TruncatingTail);
        // postCardLine tests gs in the same way, so this extra row appears exactly when the line
        // above has its four-part form.
        if (bell->gs && !bell->gs->empty()) {
            double gw = sized(*bell->gs, normal, Wt).width;
            label(*area, ui::Rect(0, a + cs.height + ls.height, gw, 20), *bell->gs, normal, cardColor, 1,
                  ui::LineBreakMode::TruncatingTail);
        }
        return;
    }
    // Picture card (any other type, "23" too).
    double x = 0;
    // The server is picked at random, so one pick is kept for both the length test and the prefix.
    std::string server = IMMemMgr::sharedInstance().randomImageServer();
    std::string u = textOrEmpty(bell->u);
    voiceView->setFrame(ui::Rect(0, a + 2, 65, 55));
    voiceView->setBackgroundColor(ui::Color::clear());
    area->addSubview(voiceView);
    // A picture is shown when u is more than 10 characters longer than the server text: with a
    // server of 20 characters, u needs at least 31. Otherwise the text moves to the left edge.
    if (u.size() > server.size() + 10) {
        voiceView->setHidden(false);
        // An address starting with "http:" or "HTTP:" is used as it stands; anything else is
        // treated as a path and put behind the server.
        std::string url = (u.rfind("http:", 0) == 0 || u.rfind("HTTP:", 0) == 0) ? u : server + u;
        ChatImageLoading::setImageWithURL(voiceView, url, ui::Image::named("bell_Qvlogo"));
        x = 70;
    } else {
        // voiceView belongs to the cell, not to this card, so both branches set its visibility;
        // otherwise a state from an earlier use would remain.
        voiceView->setHidden(true);
    }
    // Beside a picture the text starts at 70, which is 65 for the picture and a gap of 5, and
    // loses the same 70 in width: Wt = 200 leaves 130.
    ui::Size cs = sized(textOrEmpty(bell->c), normal, Wt - x, 40);
    label(*area, ui::Rect(x, a, cs.width, cs.height), textOrEmpty(bell->c), normal, cardColor, 0,
          ui::LineBreakMode::TruncatingTail);
    std::string detail = textOrEmpty(bell->subDetail());
    ui::Size ds = sized(detail, normal, Wt - x, 20);
    label(*area, ui::Rect(x, a + cs.height, ds.width, ds.height), detail, normal, cardColor, 0,
          ui::LineBreakMode::TruncatingTail);
}

// Draws a header strip 33 high with four rows of caption and value beneath it. The strip reads gz,
// bar, tip from the left but is worked out from the right, so gz gets the width that remains. Type
// "21" skips the card and goes to textStep.
void IMChatViewCell::prepareDoduZorMsg(const std::shared_ptr<IMUIMessageModel>& message) {
    auto bell = std::dynamic_pointer_cast<IMUIMessageBellModel>(message->exContent);
    if (!bell) return;
    if (textOrEmpty(bell->type) == "21") {
        textStep(textOrEmpty(bell->c));
        return;
    }
    double W = chat::screenWidth();
    ui::Rect b = messageFrame_->contentF();
    auto area = innerArea();
    custumView = area;
    contentBtn->addSubview(area);
    // The box is W - 28 wide, more than the W - 34 the frame model gives content type 10, so
    // clipping here would cut its right edge.
    contentBtn->setClipsToBounds(false);
    ui::Color gray = ColorAdditions::imMidLightGrayColor();
    // The offset of -10 undoes the inset of innerArea, so the box starts at the top of the bubble
    // and covers its full height.
    auto box = ui::make<ui::View>(ui::Rect(-10, -10, W - 28, b.size.height));
    box->setBackgroundColor(ColorAdditions::imWhiteColor());
    box->layer().setBorderWidth(0.5);
    box->layer().setBorderColor(gray);
    area->addSubview(box);
    double bw = W - 28;
    auto line = ui::make<ui::View>(ui::Rect(0, 33, bw, 0.5));
    line->setBackgroundColor(gray);
    box->addSubview(line);
    std::string tip = fd::Bundle::main().localizedString("job_chat_inter_title");
    ui::Font small = FontAdditions::im22pxFont(), big = FontAdditions::im30pxFont();
    ui::Size tipSize = StringSizeAdditions::imSizeWithFont(tip, small);
    // With bw = 292, a tip 66 wide starts at 213.5; a bar 15 wide then starts at 198.5, and gz
    // gets 186.
    double tipX = bw - 12.5 - tipSize.width;
    label(*box, ui::Rect(tipX, (33 - tipSize.height) / 2, tipSize.width, tipSize.height), tip, small,
          ColorAdditions::imQvBlueColor(), 1);
    ui::Size bar = StringSizeAdditions::imSizeWithFont("｜", big);
    double barX = tipX - bar.width;
    label(*box, ui::Rect(barX, (33 - bar.height) / 2, bar.width, bar.height), "｜", big, ColorAdditions::imBlackColor(), 1);
    ui::Size gz = StringSizeAdditions::imSizeWithFont(textOrEmpty(bell->gz), big);
    // The floor of 0 keeps the width from turning negative when a long translated tip pushes the
    // bar past the left margin.
    label(*box, ui::Rect(12.5, (33 - gz.height) / 2, std::max(0.0, barX - 12.5), gz.height), textOrEmpty(bell->gz), big,
          ColorAdditions::imBlackColor(), 1, ui::LineBreakMode::TruncatingTail);

    ui::Font font = FontAdditions::im28pxFont();
    ui::Size cap = StringSizeAdditions::imSizeWithFont("时　间：", font);
    // Values fill the box between the caption and a right margin of 12.5: with W = 320 and a
    // caption 56 wide, vx is 68.5 and vw 211, ending at 279.5 of 292.
    double vx = 12.5 + cap.width, vw = W - 28 - cap.width - 25, r = cap.height + 2;
    double hd = sized(textOrEmpty(bell->dis), font, vw).height;
    // Only the address row may be taller than one line, so the rows after it shift by hd. With
    // cap.height 17 and hd 34 the rows stand at 44, 63, 99 and 118, and the last ends at 135. The
    // 11 above the first row is also what interviewCardHeight leaves below the last for the same
    // hd.
    const struct {
        const char* caption;
        std::string value;
        double y;
        double h;
    } rows[] = {{"时　间：", textOrEmpty(bell->gznx), 44, cap.height},
                {"地　址：", textOrEmpty(bell->dis), 44 + r, hd},
                {"联系人：", textOrEmpty(bell->gs), 44 + r + hd + 2, cap.height},
                {"电　话：", textOrEmpty(bell->city), 44 + 2 * r + hd + 2, cap.height}};
    for (const auto& row : rows) {
        label(*box, ui::Rect(12.5, row.y, cap.width, cap.height), row.caption, font, gray, 1);
        label(*box, ui::Rect(vx, row.y, vw, row.h), row.value, font, gray, 0);
    }
}

// Draws the job offer, and just for type "1", the value createBellWithSourseTypeAndModel writes;
// other types leave the cell without this card.
void IMChatViewCell::prepareCustomMsg(const std::shared_ptr<IMUIMessageModel>& message) {
    auto job = std::dynamic_pointer_cast<IMChatResumeModel>(message->exContent);
    if (!job || textOrEmpty(job->type) != "1") return;
    double W = chat::screenWidth(), Wt = W - 120;
    ui::Color gray = ColorAdditions::imMidLightGrayColor();
    auto box = addRowCard("当前谈论的职位:", gray, W - 10, 75);
    ui::Size bs = box->frame().size;
    ui::Font bold = FontAdditions::imBigBoldFont(), small = FontAdditions::im26pxFont();
    double j = StringSizeAdditions::imSizeWithFontForWidthLineBreakMode(textOrEmpty(job->jobName), bold, Wt,
                                                                        ui::LineBreakMode::WordWrap)
                   .width;
    // Capping the name keeps room for the date, which starts at j + 20. With W = 320 the box is
    // 300 wide, so the name gets at most 120 and the date starts at 140 or before.
    j = std::min(j, bs.width / 2 - 30);
    label(*box, ui::Rect(10, 10, j, 25), textOrEmpty(job->jobName), bold, ui::Color::black(), 1,
          ui::LineBreakMode::TruncatingTail);
    // jobUpDate counts thousandths of a second: 1500000000000 becomes 1500000000 seconds.
    double seconds = ValueReading::textDoubleValue(textOrEmpty(job->jobUpDate)) / 1000;
    label(*box, ui::Rect(j + 20, 15, (W - 20) / 2, 20), IMUtility::stringFromDateForDateFormatterStyle(seconds, 1),
          small, gray, 1);
    // Missing parts keep their slashes, so a job with just a city and a salary reads like
    // "北京///5000".
    label(*box, ui::Rect(10, 35, Wt, 15),
          textOrEmpty(job->cityStr) + "/" + textOrEmpty(job->jobType) + "/" + textOrEmpty(job->jobLife) + "/" +
              textOrEmpty(job->jobSalary),
          small, gray, 1);
    label(*box, ui::Rect(10, 50, Wt, 15), textOrEmpty(job->company), small, gray, 1);
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    // The box is W - 20 wide, so the button ends 5 before its right edge; at a height of 75 it is
    // centred at y 22.5.
    button->setFrame(ui::Rect(W - 100, bs.height / 2 - 15, 75, 30));
    button->layer().setCornerRadius(5);
    button->layer().setBorderWidth(1);
    button->setClipsToBounds(true);
    button->titleLabel().setFont(ui::Font::systemFont(14));
    // Once postStatus is nonzero the job counts as sent, and the button is drawn without a target.
    if (message->postStatus.get() != 0) {
        button->setTitle("已发送");
        button->setTitleColor(ui::Color::whiteColor());
        button->setBackgroundColor(ui::Color::lightGray());
        button->layer().setBorderColor(ui::Color::lightGray());
    } else {
        button->setTitle("发送职位");
        button->setTitleColor(kSystemOrange);
        button->layer().setBorderColor(kSystemOrange);
        button->setBackgroundColor(ui::Color::whiteColor());
        std::weak_ptr<int> alive = alive_;
        button->addTarget(this, [this, alive](ui::Control&) {
            if (alive.lock()) contentBtnAction();
        }, ui::TouchUpInside);
    }
    box->addSubview(button);
}
