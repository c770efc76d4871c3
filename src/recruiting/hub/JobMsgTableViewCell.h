/*
 * Declares the message row cell and the delegate that hears its long presses; cells should come
 * from make, since the public constructor alone leaves the subviews null.
 */
#pragma once

#include "recruiting/hub/JobMsgItemModel.h"

#include "ui/TableViewCell.h"

#include <memory>

namespace ui {
class Label;
class ImageView;
}
class IMBadgeView;

class JobMsgTableViewCellDelegate {
public:
    virtual ~JobMsgTableViewCellDelegate() = default;
    // Does nothing by default, so a delegate may leave it out.
    virtual void longPressAction(const JobMsgRow& row) {}
};

// One row of the message tab: icon with its unread badge, title, tag, detail line and time.
class JobMsgTableViewCell : public ui::TableViewCell {
public:
    static std::shared_ptr<JobMsgTableViewCell> make(const std::string& reuseIdentifier);
    explicit JobMsgTableViewCell(const std::string& reuseIdentifier);

    void setCellData(const JobMsgRow& row);
    JobMsgRow cellData() const { return row_; }
    // Weak, so the cell does not keep its listener alive.
    std::weak_ptr<JobMsgTableViewCellDelegate> delegate;

    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> titleLabel, typeLabel, detailLabel, timeLabel;
    std::shared_ptr<IMBadgeView> badge;

private:
    void build();
    JobMsgRow row_;
};
