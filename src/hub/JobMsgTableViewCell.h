#pragma once

#include "hub/JobMsgItemModel.h"

#include "ui/TableViewCell.h"

#include <memory>
#include <vector>

namespace ui {
class Button;
class Label;
class ImageView;
}
class JobMsgIconWithNumView;

class JobMsgTableViewCellDelegate {
public:
    virtual ~JobMsgTableViewCellDelegate() = default;
    virtual void longPressAction(const JobMsgRow& row) {}
};

// One row of the message tab: the round icon with its unread badge, the bold title with its tag
// and strip of small icons, one or two grey lines (the first as markup when it holds "<font"),
// the time and, for rows with a tag, the call button. Every row sets every part again, so a
// reused cell keeps nothing of the row before.
class JobMsgTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kCellHeight = 75;
    static constexpr double kTextLeft = 70;
    static constexpr double kLineLeft = 15;

    // A cell of this class or a subclass (constructible from the identifier) with its parts.
    template <class T = JobMsgTableViewCell>
    static std::shared_ptr<T> make(const std::string& reuseIdentifier) {
        auto cell = std::make_shared<T>(reuseIdentifier);
        cell->createdChildren();
        return cell;
    }
    explicit JobMsgTableViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobMsgTableViewCell"; }

    void setCellData(const JobMsgRow& row);
    JobMsgRow cellData() const { return row_; }
    std::weak_ptr<JobMsgTableViewCellDelegate> delegate;

    // The resume-row parts: title, the two grey lines and the separator.
    std::shared_ptr<ui::Label> titleLabel, firstLabel, secondLabel;
    std::shared_ptr<ui::View> lineView;
    // The row's own parts.
    std::shared_ptr<ui::Label> timeLabel, subtitleLabel, detailRTLab;
    std::shared_ptr<JobMsgIconWithNumView> iconView;
    std::shared_ptr<ui::Button> phoneBtn;
    std::shared_ptr<ui::View> iconsView;

    void layoutRTLabel();
    void createdIconItems(const JobMsgRow& row);
    void phoneBtnClicked();
    void longPressBegan();

protected:
    // Subclasses add their parts after these.
    virtual void createdChildren();

private:
    void showLines();
    JobMsgRow row_;
};
