/*
 * Fills one row of the already-greeted list from a job seeker's record. The constructor builds and
 * styles the subviews once, without text or record. `setModel` stores the record and asks for
 * layout, and `layoutSubviews` then places the views and writes the texts made by the static
 * helpers. Texts are therefore rebuilt on each layout pass that has a record, while the photo is
 * requested again only when its address changes or no image is set.
 */
#include "hub/picturechat/JobAlreadyChatCell.h"

#include "base/IMUtility.h"
#include "base/screen/FontAdditions.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "widgets/ImageViewLoading.h"
#include "hub/support/RecruitingBasics.h"

namespace {

ui::Color rgb(int r, int g, int b) { return ui::Color::rgba(r / 255.0, g / 255.0, b / 255.0); }

}  // namespace

JobAlreadyChatCell::JobAlreadyChatCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    headView = ui::make<ui::ImageView>(ui::Rect(15, 10, 45, 45));
    // 22.5 is half of the 45-point side, which makes the photo a circle; clipping is needed for
    // the image to follow the rounded layer.
    headView->layer().setCornerRadius(22.5);
    headView->setClipsToBounds(true);
    topLabel = ui::make<ui::Label>();
    topLabel->setFont(FontAdditions::im30pxFont());
    topLabel->setTextColor(rgb(53, 53, 53));
    timeLabel = ui::make<ui::Label>();
    timeLabel->setFont(FontAdditions::im26pxFont());
    timeLabel->setTextColor(rgb(128, 128, 128));
    timeLabel->setTextAlignment(ui::TextAlignment::Right);
    midLabel = ui::make<ui::Label>();
    bottomLabel = ui::make<ui::Label>();
    for (const auto& label : {midLabel, bottomLabel}) {
        label->setFont(FontAdditions::im26pxFont());
        label->setTextColor(rgb(128, 128, 128));
    }
    tagButton = ui::Button::withType(ui::ButtonType::Custom);
    tagButton->setTitle("职位推荐");
    tagButton->setTitleColor(rgb(67, 168, 253));
    tagButton->titleLabel().setFont(FontAdditions::im22pxFont());
    tagButton->layer().setCornerRadius(2);
    tagButton->layer().setBorderWidth(1);
    tagButton->layer().setBorderColor(rgb(67, 168, 253));
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(rgb(199, 199, 199));
    for (auto view : std::vector<std::shared_ptr<ui::View>>{headView, topLabel, timeLabel, midLabel, bottomLabel,
                                                            tagButton, lineView})
        contentView().addSubview(view);
}

// Writes nothing to the labels itself: the new record shows at the next layout pass, which this
// call requests. A reused cell gets its new contents the same way.
void JobAlreadyChatCell::setModel(std::shared_ptr<JobResumeModel> resume) {
    model = std::move(resume);
    setNeedsLayout();
}

std::string JobAlreadyChatCell::topText(const JobResumeModel& resume) {
    return resume.name.value_or("") + "    " + (resume.sex.value_or(0) == 1 ? "男" : "女");
}

// Joins place, age and education with slashes, leaving out what is not usable. It changes the
// record: an age of -1 is cleared, so later readers see no age. Each later part brings its own
// leading slash, so without a place "/25岁/本科" loses its first character and becomes "25岁/本科".
std::string JobAlreadyChatCell::middleText(JobResumeModel& resume) {
    if (resume.age.value_or(0) == -1) resume.age.reset();
    std::string text = recruiting::usable(resume.bus) ? *resume.bus : "";
    if (resume.age) text += "/" + std::to_string(*resume.age) + "岁";
    if (recruiting::usable(resume.educational)) text += "/" + *resume.educational;
    if (!text.empty() && text.front() == '/') text.erase(0, 1);
    return text;
}

std::string JobAlreadyChatCell::bottomText(const JobResumeModel& resume) {
    std::string text = resume.cname.value_or("");
    if (recruiting::usable(resume.idsal)) text += "/" + *resume.idsal;
    return text;
}

// `sortid` is divided by 1000 before formatting, so 1500000 is passed on as 1500.0. A record
// without one is formatted as 0.
std::string JobAlreadyChatCell::timeText(const JobResumeModel& resume) {
    return IMUtility::formatDateOrTime(static_cast<double>(resume.sortid.value_or(0)) / 1000.0);
}

void JobAlreadyChatCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // A layout pass can come before a record is set; the helpers below dereference the model.
    if (!model) return;
    const double screenWidth = ui::Screen::main().bounds().width();
    const double width = bounds().width();
    headView->setFrame(ui::Rect(15, 10, 45, 45));
    const std::string photo = model->imageUrl.value_or("");
    // Layout runs far more often than the record changes, so the address last asked for is
    // remembered. The second condition asks again while the view still has no image.
    if (photo != loadedPhoto_ || !headView->image()) {
        loadedPhoto_ = photo;
        ImageViewLoading::setImageWithURL(headView, photo, ui::Image::named("im_male_icon"));
    }
    topLabel->setFrame(ui::Rect(70, 15, 200, 15));
    topLabel->setText(topText(*model));
    timeLabel->setFrame(ui::Rect(width - 60, 12, 45, 20));
    timeLabel->setText(timeText(*model));
    // Each line hangs from the one above: the top line ends at 30, this one spans 35 to 48 and the
    // bottom one 53 to 66, which fits the 75-point row. Changing one height moves the lines below
    // it.
    midLabel->setFrame(ui::Rect(70, topLabel->frame().maxY() + 5, screenWidth / 2, 13));
    midLabel->setText(middleText(*model));
    bottomLabel->setFrame(ui::Rect(70, midLabel->frame().maxY() + 5, screenWidth / 2, 13));
    bottomLabel->setText(bottomText(*model));
    tagButton->setFrame(ui::Rect(screenWidth - 75, 35, 60, 20));
    lineView->setFrame(ui::Rect(0, bounds().height() - 0.5, width, 0.5));
}
