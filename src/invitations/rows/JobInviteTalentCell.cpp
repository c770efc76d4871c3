/*
 * Fills one talent row in three variants that share a single path. Each init method runs fill,
 * which sends the texts through setCellText into a JobResumeCellModel for the base cell, and then
 * sets the title colour, the mark box and the grab button for its own list. The row can be filled
 * again for another talent, so each variant states the hidden flags it depends on and does not
 * rely on the earlier ones. The static lineTexts and sideText turn the model's optional fields
 * into display strings and touch no view.
 */
#include "invitations/rows/JobInviteTalentCell.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Bundle.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {
constexpr double kBoxSize = 52, kBoxTop = 11.5;
constexpr double kGrabWidth = 60, kGrabHeight = 30, kGrabTop = 22.5, kGrabRight = 15;
constexpr double kSideGap = 12.5;

bool talentPresent(const std::optional<std::string>& text) { return JobResumeModel::isUsableText(text); }

// Missing text and text that does not start with a number both give 0, and a fraction is cut, so
// "0.5" counts as 0.
long talentInteger(const std::optional<std::string>& text) { return text ? std::atol(text->c_str()) : 0; }

// Puts the position in place of the first "%@" of the localized format. A missing position leaves
// that place empty, and a format without "%@" comes back unchanged.
std::string talentApply(const std::optional<std::string>& position) {
    std::string format = fd::Bundle::main().localizedString("job_invite_talent_apply");
    const auto slot = format.find("%@");
    if (slot != std::string::npos) format.replace(slot, 2, position.value_or(""));
    return format;
}

// Each present value followed by "/", the last "/" dropped.
std::string talentFacts(std::initializer_list<std::string> values) {
    std::string text;
    for (const auto& value : values)
        if (!value.empty()) text += value + "/";
    if (!text.empty()) text.pop_back();
    return text;
}

std::string presentOrEmpty(const std::optional<std::string>& text) { return talentPresent(text) ? *text : ""; }
}  // namespace

void JobInviteTalentCell::createdChildren() {
    JobBaseResumeCell::createdChildren();
    checkButton = ui::make<ui::Button>();
    checkButton->setImage(ui::Image::named("job_icon_check"), ui::StateNormal);
    checkButton->setImage(ui::Image::named("job_icon_checked"), ui::StateSelected);
    pushedImg = ui::make<ui::ImageView>();
    pushedImg->setImage(ui::Image::named("jobgrab_text_got"));
    pushedImg->setHidden(true);
    subTitleLabel = ui::make<ui::Label>();
    subTitleLabel->setFont(FontAdditions::im26pxFont());
    subTitleLabel->setTextColor(ColorAdditions::imLightGrayColor());
    statusButton = ButtonAdditions::imWhiteBorderBtn();
    statusButton->setTitle("抢");
    contentView().addSubview(checkButton);
    contentView().addSubview(pushedImg);
    contentView().addSubview(subTitleLabel);
    contentView().addSubview(statusButton);
}

void JobInviteTalentCell::layoutChildren() {
    JobBaseResumeCell::layoutChildren();
    // The four subviews are made together in createdChildren, so this one test covers them for a
    // layout that comes earlier.
    if (!checkButton) return;
    double width = contentView().bounds().width();
    // A row that has no width yet is laid out against the screen, otherwise the grab button would
    // get a negative x.
    if (width <= 0) width = ui::Screen::main().bounds().width();
    checkButton->setFrame(ui::Rect(0, kBoxTop, kBoxSize, kBoxSize));
    // Centred in the mark box: x is (52 - 11) / 2 = 20.5 and y is 11.5 + (52 - 25) / 2 = 25.
    pushedImg->setFrame(ui::Rect((kBoxSize - 11) / 2, kBoxTop + (kBoxSize - 25) / 2, 11, 25));
    // The side text hangs on the right end of the title, so the title's frame is read only after
    // the base layout has run.
    const ui::Rect title = titleLabel->frame();
    const double sideWidth = StringSizeAdditions::imSizeWithFont(subTitleLabel->text(), subTitleLabel->font()).width;
    subTitleLabel->setFrame(ui::Rect(title.maxX() + kSideGap, title.y(), sideWidth, title.height()));
    statusButton->setFrame(ui::Rect(width - kGrabRight - kGrabWidth, kGrabTop, kGrabWidth, kGrabHeight));
}

// The presence of sourcetype decides which set of fields is read: bus, edu and exp with rid, or
// business, educational and experience with resumeid. A missing or zero id means no facts, and the
// applied position then moves up to the first line. With sourcetype "2", bus "A", sexStr "B", age
// 25 and no edu, the first line is "A/B/25".
std::pair<std::string, std::string> JobInviteTalentCell::lineTexts(const JobResumeModel& t) {
    const std::string age = t.age.value_or(0) > 0 ? std::to_string(*t.age) : std::string();
    if (t.sourcetype) {
        if (t.rid.value_or(0) == 0) return {talentApply(t.cname), ""};
        if (talentInteger(t.sourcetype) == 1)
            return {talentFacts({presentOrEmpty(t.bus), presentOrEmpty(t.sexStr), presentOrEmpty(t.edu),
                                 presentOrEmpty(t.exp)}),
                    talentApply(t.cname)};
        return {talentFacts({presentOrEmpty(t.bus), presentOrEmpty(t.sexStr), age, presentOrEmpty(t.edu)}),
                talentApply(t.cname)};
    }
    if (t.resumeid.value_or(0) != 0)
        return {talentFacts({presentOrEmpty(t.business), presentOrEmpty(t.sexStr), presentOrEmpty(t.educational),
                             presentOrEmpty(t.experience)}),
                talentApply(t.applyposition)};
    // Without a resume the focusjob wins, and applyposition stands in when it is not usable.
    return {talentApply(talentPresent(t.focusjob) ? t.focusjob : t.applyposition), ""};
}

std::string JobInviteTalentCell::sideText(const JobResumeModel& t) {
    // A missing distance reads as 0 and leaves here with the area text, so the lines below can
    // dereference dis.
    if (talentInteger(t.dis) < 1) return talentPresent(t.bus) ? *t.bus : presentOrEmpty(t.pos);
    // For sourcetype 2 the number is taken as metres: "850" gives "850米" and "1500" gives "1.5千米".
    // Other source types show dis exactly as it came.
    if (talentInteger(t.sourcetype) == 2) {
        const double metres = std::atof(t.dis->c_str());
        if (metres < 1000) return *t.dis + "米";
        char text[64];
        std::snprintf(text, sizeof text, "%.1f千米", metres / 1000);
        return text;
    }
    return *t.dis;
}

// No talent still sends an empty row model and an empty side text, which clears what the row
// showed before. secondText stays unset, not empty, when there is no second line.
void JobInviteTalentCell::setCellText(const std::shared_ptr<JobResumeModel>& talent) {
    auto row = std::make_shared<JobResumeCellModel>();
    if (talent) {
        row->titleText = talent->name;
        auto [first, second] = lineTexts(*talent);
        row->firstText = first;
        if (!second.empty()) row->secondText = second;
    }
    subTitleLabel->setText(talent ? sideText(*talent) : std::string());
    setCellData(row);
}

void JobInviteTalentCell::fill(const std::shared_ptr<JobResumeModel>& talent) {
    setCellText(talent);
    // Hidden again at each fill, so a caller that wants the mark visible has to show it
    // afterwards.
    pushedImg->setHidden(true);
    setLineLeft(talent && talent->lineType.value_or(0) == 1 ? 0 : 15);
}

void JobInviteTalentCell::initData(const std::shared_ptr<JobResumeModel>& talent) {
    fill(talent);
    titleLabel->setTextColor(talent && talent->status.value_or(0) == -1 ? ColorAdditions::imLightGrayColor()
                                                                        : ColorAdditions::imDarkGrayColor());
    checkButton->setHidden(false);
    // initSuccessResultData puts another normal image on this same button, so the plain box is
    // restored here.
    checkButton->setImage(ui::Image::named("job_icon_check"), ui::StateNormal);
    checkButton->setSelected(talent && talent->isSelected);
    statusButton->setHidden(false);
    setTextLeft(kBoxSize);
}

void JobInviteTalentCell::initSuccessResultData(const std::shared_ptr<JobResumeModel>& talent) {
    fill(talent);
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    checkButton->setHidden(false);
    checkButton->setImage(ui::Image::named("job_invited_resultchecked"), ui::StateNormal);
    // The same image for both states keeps the box from changing while it is pressed.
    checkButton->setImage(ui::Image::named("job_invited_resultchecked"), ui::StateHighlighted);
    statusButton->setHidden(true);
    setTextLeft(kBoxSize);
}

void JobInviteTalentCell::initAlreadyInviteData(const std::shared_ptr<JobResumeModel>& talent) {
    // Returns before anything is touched, so the row keeps its former content, unlike the other
    // two variants, which clear the texts.
    if (!talent) return;
    fill(talent);
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    checkButton->setHidden(true);
    statusButton->setHidden(true);
}
