#pragma once

#include "messages/rows/IMMSGViewTableViewCellItemData.h"
#include "ui/TableViewCell.h"

#include <memory>

class IMMSGViewTableViewCellIcon;
class MessageRichLabel;

class IMMSGViewTableViewCellDelegate {
public:
    virtual ~IMMSGViewTableViewCellDelegate() = default;
    // `ask`: confirm with the user first.
    virtual void deleteDataWithModel(const std::shared_ptr<IMMSGViewTableViewCellItemData>& row, bool ask) {}
};

// The 70-point message-list row: picture with unread badge, title, one-line detail, time.
// A long press asks the delegate to delete the row (fixed rows refuse with a hint).
class IMMSGViewTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kFixedRowHint = "系统模块不能删除";
    static constexpr const char* kOnline = "（在线）";
    static constexpr const char* kOffline = "（离线）";

    IMMSGViewTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<IMMSGViewTableViewCell> make(const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMMSGViewTableViewCell"; }

    void setItemData(std::shared_ptr<IMMSGViewTableViewCellItemData> row);
    const std::shared_ptr<IMMSGViewTableViewCellItemData>& itemData() const { return itemData_; }
    void layoutSubviews() override;
    void longPressAction();

    // The title without either online suffix.
    static std::string bareTitle(const std::string& title);

    std::shared_ptr<ui::Label> cellTitleLabel;
    std::shared_ptr<MessageRichLabel> cellDetailRichLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Label> cellDetailLabel;
    std::shared_ptr<IMMSGViewTableViewCellIcon> cellImageView;
    std::weak_ptr<IMMSGViewTableViewCellDelegate> delegate;

private:
    std::shared_ptr<IMMSGViewTableViewCellItemData> itemData_;
};
