#include "messages/remind/IMRemindMsgTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "messages/rows/MessageRichText.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/avatar/IMUserHeaderView.h"

#include <algorithm>

IMRemindMsgTableViewCell::IMRemindMsgTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    setFrame(ui::Rect(0, 0, ui::Screen::main().bounds().width(), kHeight));
    headerView = ui::make<IMUserHeaderView>();
    contentView().addSubview(headerView);
    titleLab = ui::make<ui::Label>();
    titleLab->setFont(ui::Font::systemFont(15));
    titleLab->setTextColor(ui::Color::rgba(64 / 255.0, 53 / 255.0, 45 / 255.0));
    dateLab = ui::make<ui::Label>();
    dateLab->setFont(ui::Font::systemFont(12));
    dateLab->setTextColor(ColorAdditions::imGrayFontColor());
    dateLab->setTextAlignment(ui::TextAlignment::Right);
    fromLab = ui::make<ui::Label>();
    fromLab->setFont(ui::Font::systemFont(12));
    detailLab = ui::make<ui::Label>();
    detailLab->setFont(ui::Font::systemFont(12));
    detailLab->setTextColor(ColorAdditions::imGrayFontColor());
    readImgView = ui::make<ui::ImageView>();
    readImgView->setBackgroundColor(ColorAdditions::imBadgeBkgColor());
    readImgView->layer().setCornerRadius(3);
    readImgView->setClipsToBounds(true);
    visitViewsLab = ui::make<MessageRichLabel>();
    visitViewsLab->setFont(ui::Font::systemFont(12));
    visitViewsLab->setTextColor(ColorAdditions::imGrayFontColor());
    typeImageView = ui::make<ui::ImageView>();
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{titleLab, dateLab, fromLab, detailLab,
                                                                          readImgView, visitViewsLab, typeImageView})
        contentView().addSubview(v);
}

void IMRemindMsgTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The content's width, which the delete control narrows in edit mode.
    double w = contentView().bounds().width();
    // The three lines (20, 16 and 16 high) keep their heights; the space around and between
    // them (10, 2, 2 and 9 in the visitors' 75-point rows) shrinks with a lower row.
    const double s = std::max(0.0, bounds().height() - 52) / (kHeight - 52);
    titleLab->setFrame(ui::Rect(70, 10 * s, w - 160, 20));
    dateLab->setFrame(ui::Rect(w - 90, 10 * s, 80, 18));
    fromLab->setFrame(ui::Rect(70, 20 + 12 * s, w - 90, 16));
    visitViewsLab->setFrame(fromLab->frame());
    detailLab->setFrame(ui::Rect(70, 36 + 14 * s, w - 90, 16));
    readImgView->setFrame(ui::Rect(w - 16, fromLab->frame().y() + 2, 6, 6));
    if (typeImageView->image()) {
        ui::Size size = typeImageView->image()->size();
        double nameWidth = StringSizeAdditions::imSizeWithFont(titleLab->text(), titleLab->font()).width;
        ui::Rect t = titleLab->frame();
        typeImageView->setFrame(ui::Rect(t.x() + std::min(nameWidth, t.width()) + 5,
                                         t.y() + (t.height() - size.height) / 2, size.width, size.height));
    }
}
