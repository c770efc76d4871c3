#pragma once

#include "ui/TableViewCell.h"

#include <memory>

class IMUserHeaderView;
class MessageRichLabel;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A 75-point visitor row: avatar, name with platform mark, visit counts, visited page, date
// and unread mark. The recommendation list reuses it.
class IMRemindMsgTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IMRemindMsgTableViewCell";
    static constexpr double kHeight = 75;
    IMRemindMsgTableViewCell();
    std::string typeName() const override { return "IMRemindMsgTableViewCell"; }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLab, dateLab, fromLab, detailLab;
    std::shared_ptr<ui::ImageView> readImgView;
    std::shared_ptr<IMUserHeaderView> headerView;
    std::shared_ptr<MessageRichLabel> visitViewsLab;
    std::shared_ptr<ui::ImageView> typeImageView;
};
