/*
 * Builds the contents of the photo option sheet: three captioned sample pictures in a row near the
 * bottom of the screen, and above them a tip with two coloured phrases. Everything is placed in
 * the constructor from the screen size at that moment, and nothing here lays it out again later.
 */
#include "company/photos/JobImageChooseOptionView.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Value.h"
#include "ui/AttributedString.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <string>

namespace {

// UTF-16 position and length of `part` in `text`.
ui::TextRange rangeOf(const ui::AttributedString& text, const std::string& part) {
    // find() counts UTF-8 bytes while text ranges count UTF-16 units, so the text before the match
    // is measured again as an attributed string. For "78%" in the tip below, byte 89 becomes
    // position 31, with length 3.
    size_t at = text.string().find(part);
    ui::AttributedString head(text.string().substr(0, at)), body(part);
    return {head.length(), body.length()};
}

ui::TextAttributes coloured(ui::Color colour) {
    ui::TextAttributes a;
    a.foreground = colour;
    return a;
}

}  // namespace

JobImageChooseOptionView::JobImageChooseOptionView() {
    // Reported when the sheet is constructed, not when it appears on screen.
    JobReport::jobPUReportWithDictionary("tjob_qyzl_tpscsc_show", fd::Value());
    setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.8));
    const ui::Size screen = ui::Screen::main().size();
    auto first = ui::Image::named("companyOptionP1");
    // The first sample's size is used for all three; if that image is missing, both sides are 0.
    const double w = first ? first->size().width : 0, h = first ? first->size().height : 0;
    // Four equal gaps around three pictures: on a 375-point screen with 100-point pictures the gap
    // is 18.75, and the pictures start at 18.75, 137.5 and 256.25.
    const double g = (screen.width - 3 * w) / 4;
    const char* captions[] = {"1.公司门面", "2.办公环境", "3.员工风采"};
    for (int i = 0; i < 3; ++i) {
        promptImgs = ui::make<ui::ImageView>(ui::Image::named("companyOptionP" + std::to_string(i + 1)));
        promptImgs->setFrame({g + (w + g) * i, screen.height - 251, w, h});
        addSubview(promptImgs);
        // The caption starts 4 points above the picture's bottom edge and 15 points in from its
        // left.
        imgLable = ui::make<ui::Label>(ui::Rect{g + (w + g) * i + 15, screen.height - 255 + h, 90, 28});
        imgLable->setFont(FontAdditions::im28pxFont());
        imgLable->setTextColor(ui::Color::whiteColor());
        imgLable->setText(captions[i]);
        addSubview(imgLable);
    }
    promptLable = ui::make<ui::Label>(ui::Rect{g, screen.height - 324, screen.width - 20, 84});
    promptLable->setFont(FontAdditions::im28pxFont());
    promptLable->setNumberOfLines(3);
    promptLable->setBackgroundColor(ui::Color::clear());
    ui::AttributedString tip("提示：\n可上传公司门面、办公环境、员工风采等。\n上传后可增长约78%的浏览量，招人快一倍！",
                             ui::TextAttributes{ui::Color::whiteColor(), FontAdditions::im28pxFont()});
    // Only the foreground is set in these attributes; the font comes from the base attributes of
    // the whole tip.
    tip.addAttributes(coloured(ui::Color::red()), rangeOf(tip, "78%"));
    tip.addAttributes(coloured(ColorAdditions::imQvOrangeColor()), rangeOf(tip, "招人快一倍"));
    promptLable->setAttributedText(tip);
    addSubview(promptLable);
}
