#pragma once

#include "foundation/Value.h"
#include "storage/models/JobModels.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

// One comment or reply of a post's detail: avatar, writer, time and the comment line ("回复"
// and the name answered before the text of a reply). The row's height follows from the post.
class JobCircleDetailViewCell : public ui::TableViewCell {
public:
    explicit JobCircleDetailViewCell(const std::string& reuseIdentifier = "JobCircleDetailViewCell");
    std::string typeName() const override { return "JobCircleDetailViewCell"; }

    // The comment line of an entry: the text, or "回复<name>:<text>" for a reply.
    static std::string commentLine(const fd::Value& entry);
    // Whether an entry answers someone ("replayuid" usable and not "0").
    static bool isReply(const fd::Value& entry);
    // 0 without a post or for a row outside its comments.
    static double getHeightWithCommentDictWithIndex(const JobCircleModel* post, size_t index);

    void initDataWithIndex(const JobCircleModel& post, size_t index);
    std::function<void(const fd::Value& entry)> headerClickBlock;
    void toPerCenterAction();

    const fd::Value& dataDict() const { return dataDict_; }
    ui::Label& titleLabel() { return *titleLabel_; }
    ui::Label& subLabel() { return *subLabel_; }
    ui::Label& timeLabel() { return *timeLabel_; }
    ui::ImageView& iconView() { return *iconView_; }
    ui::View& lineView() { return *lineView_; }

private:
    void updateCellConstraints();
    fd::Value dataDict_;
    std::shared_ptr<ui::Label> titleLabel_, subLabel_, timeLabel_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::View> lineView_;
};
