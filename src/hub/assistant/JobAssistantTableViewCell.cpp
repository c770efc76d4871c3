#include "hub/assistant/JobAssistantTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/MainQueue.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/ImageDownloader.h"
#include "hub/support/RecruitingBasics.h"

#include <algorithm>
#include <cmath>

namespace {
double contentLineHeight() {
    static const double h = StringSizeAdditions::imSizeWithFont("测试", FontAdditions::im28pxFont()).height;
    return h;
}

double contentHeight(const std::string& text) {
    double h = StringSizeAdditions::imSizeWithFontConstrainedToSize(text, FontAdditions::im28pxFont(),
                                                                    ui::Size(recruiting::screenWidth() - 40, 100000))
                   .height;
    return std::min(h, 5 * contentLineHeight());
}

std::string linkText(const std::string& urlTitle) { return urlTitle + " >"; }
}  // namespace

JobAssistantTableViewCell::JobAssistantTableViewCell()
    : IMTableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    contentView().setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    frameView = ui::make<ui::View>();
    frameView->setBackgroundColor(ui::Color::rgba(1, 1, 1));
    frameView->layer().setBorderWidth(0.5);
    frameView->layer().setBorderColor(ColorAdditions::imSepLineColor());
    frameView->layer().setCornerRadius(5);
    iconView = ui::make<ui::ImageView>();
    titleLab = ui::make<ui::Label>();
    titleLab->setFont(FontAdditions::im32pxFont());
    titleLab->setNumberOfLines(1);
    titleLab->setTextColor(ColorAdditions::imDarkGrayColor());
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentLab = ui::make<ui::Label>();
    contentLab->setFont(FontAdditions::im28pxFont());
    contentLab->setTextColor(ColorAdditions::imMidLightGrayColor());
    contentLab->setNumberOfLines(5);
    contentImgView = ui::make<ui::ImageView>();
    moreLab = ui::make<ui::Label>();
    moreLab->setFont(FontAdditions::im24pxFont());
    moreLab->setTextColor(ColorAdditions::imDarkGrayColor());
    closeButton = ui::Button::withType(ui::ButtonType::Custom);
    closeButton->setImage(ui::Image::named("job_assis_sysmsg_close"));
    closeButton->addTarget(this, [this](ui::Control&) { deleteSysMgr(); }, ui::TouchUpInside);
    contentView().addSubview(frameView);
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{iconView, titleLab, lineView, contentLab,
                                                                          contentImgView, moreLab, closeButton})
        frameView->addSubview(v);
}

bool JobAssistantTableViewCell::showsClose() const { return cellModel && (cellModel->type == 3 || cellModel->type == 6); }

void JobAssistantTableViewCell::setCellModel(const std::shared_ptr<JobAssistantCellModel>& model) {
    if (model == cellModel) return;
    cellModel = model;
    imgViewHeight = 0;
    initCellData();
    if (cellModel) cellHeight = calculateCellHeight(*cellModel);
    setNeedsLayout();
}

void JobAssistantTableViewCell::initCellData() {
    if (!cellModel) return;
    iconView->setImage(cellModel->icon);
    titleLab->setText(cellModel->title);
    contentLab->setText(cellModel->content);
    if (!cellModel->contentImgUrl.empty()) {
        contentImgView->setHidden(false);
        contentLab->setHidden(true);
        double w = recruiting::screenWidth() - 30;
        auto& images = ImageDownloader::shared();
        if (auto image = images.imageFromCache(cellModel->contentImgUrl)) {
            contentImgView->setImage(image);
            imgViewHeight = w / image->size().width * image->size().height;
        } else {
            contentImgView->setImage(nullptr);
            std::weak_ptr<JobAssistantTableViewCell> weak =
                std::static_pointer_cast<JobAssistantTableViewCell>(shared_from_this());
            auto model = cellModel;
            images.load(cellModel->contentImgUrl, nullptr, [weak, model, w](std::shared_ptr<ui::Image> image) {
                auto self = weak.lock();
                if (!self) return;
                double h = image && image->size().width > 0 ? image->size().height * (w / image->size().width)
                                                              : std::nan("");
                if (std::isnan(h)) {
                    model->contentImgUrl.clear();
                    return;
                }
                if (self->cellModel != model) return;
                self->contentImgView->setImage(image);
                self->imgViewHeight = h;
                double height = self->calculateCellHeight(*model);
                if (!std::isnan(height)) self->cellHeight = height;
                self->setNeedsLayout();
                if (auto d = self->delegate.lock()) d->cellNeedReload();
            });
        }
    } else {
        contentImgView->setHidden(true);
        contentLab->setHidden(false);
    }
    moreLab->setHidden(cellModel->urlTitle.empty());
    moreLab->setText(cellModel->urlTitle.empty() ? "" : linkText(cellModel->urlTitle));
    closeButton->setHidden(!showsClose());
}

double JobAssistantTableViewCell::calculateCellHeight(const JobAssistantCellModel& model) const {
    double h;
    if (!model.contentImgUrl.empty()) h = imgViewHeight + 64 + 10;
    else if (model.content.empty()) h = 64;
    else h = contentHeight(model.content) + 74;
    if (!model.urlTitle.empty())
        h += StringSizeAdditions::imSizeWithFont(linkText(model.urlTitle), FontAdditions::im24pxFont()).height + 15;
    return h;
}

void JobAssistantTableViewCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    double s = recruiting::screenWidth();
    contentView().setFrame(ui::Rect(0, 0, s, cellHeight));
    frameView->setFrame(ui::Rect(10, 0, s - 20, std::max(0.0, cellHeight - 10)));
    iconView->setFrame(ui::Rect(10, 12.5, 20, 20));
    lineView->setFrame(ui::Rect(0, 43.5, s - 20, 0.5));
    bool close = showsClose();
    if (close) closeButton->setFrame(ui::Rect(s - 60, 7, 30, 30));
    titleLab->setFrame(ui::Rect(40, 13, close ? s - 110 : s - 70, 20));
    double bottom = 44;
    if (cellModel && !cellModel->contentImgUrl.empty()) {
        contentImgView->setFrame(ui::Rect(10, 54, s - 40, imgViewHeight));
        bottom = 54 + imgViewHeight;
    } else if (cellModel && !cellModel->content.empty()) {
        auto size = StringSizeAdditions::imSizeWithFontConstrainedToSize(cellModel->content, FontAdditions::im28pxFont(),
                                                                          ui::Size(s - 40, 100000));
        double h = std::min(size.height, 5 * contentLineHeight());
        contentLab->setFrame(ui::Rect(10, 54, size.width, h));
        bottom = 54 + h;
    }
    if (cellModel && !cellModel->urlTitle.empty()) {
        auto size = StringSizeAdditions::imSizeWithFont(linkText(cellModel->urlTitle), FontAdditions::im24pxFont());
        moreLab->setFrame(ui::Rect(s - 30 - size.width, bottom + 15, size.width, size.height));
    }
}

void JobAssistantTableViewCell::paintCard(bool pressed) {
    frameView->setBackgroundColor(pressed ? ui::Color::rgba(0xd8 / 255.0, 0xd8 / 255.0, 0xd8 / 255.0) : ui::Color::rgba(1, 1, 1));
}

void JobAssistantTableViewCell::setHighlighted(bool highlighted, bool animated) {
    IMTableViewCell::setHighlighted(highlighted, animated);
    paintCard(highlighted || isSelected());
}

void JobAssistantTableViewCell::setSelected(bool selected, bool animated) {
    IMTableViewCell::setSelected(selected, animated);
    paintCard(selected || isHighlighted());
}

void JobAssistantTableViewCell::deleteSysMgr() {
    if (auto d = delegate.lock()) d->deleteSystemMessage(cellModel);
}

JobAssistantTimeTableViewCell::JobAssistantTimeTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    timeLabel = ui::make<ui::Label>();
    timeLabel->setFont(FontAdditions::im24pxFont());
    timeLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    contentView().addSubview(timeLabel);
}

void JobAssistantTimeTableViewCell::setCellModel(const std::shared_ptr<JobAssistantCellModel>& model) {
    timeLabel->setText(model ? model->title : "");
    setNeedsLayout();
}

void JobAssistantTimeTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    auto size = StringSizeAdditions::imSizeWithFont(timeLabel->text(), FontAdditions::im24pxFont());
    timeLabel->setFrame(
        ui::Rect((recruiting::screenWidth() - size.width) / 2, 25 - size.height, size.width, size.height));
}
