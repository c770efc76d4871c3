#pragma once

#include "resumes/JobBaseResumeCell.h"
#include "ui/TableView.h"

#include <memory>
#include <string>

class JobResumeModel;
namespace ui {
class Button;
}

class JobSearchTableViewCellDelegate {
public:
    virtual ~JobSearchTableViewCellDelegate() = default;
    // The row's action button ("邀请" or "交谈").
    virtual void downClickHandlerIndexPath(ui::Button& button, ui::IndexPath indexPath) = 0;
};

// A resume search result: the name (grey once read) with how recently it was updated and an
// "已邀请" badge once a job was pushed, sex, age, education, experience and trade, the latest
// position, and the action button: "交谈" after a push, else "邀请".
class JobSearchTableViewCell : public JobBaseResumeCell {
public:
    using JobBaseResumeCell::JobBaseResumeCell;
    std::string typeName() const override { return "JobSearchTableViewCell"; }

    static std::shared_ptr<JobSearchTableViewCell> initWithReuseIdentifier(const std::string& identifier) {
        return create<JobSearchTableViewCell>(identifier);
    }

    std::weak_ptr<JobSearchTableViewCellDelegate> delegate;
    ui::IndexPath indexPath{0, 0};
    void setIndexPath(ui::IndexPath path) { indexPath = path; }

    std::shared_ptr<ui::Label> subtitleLabel;
    std::shared_ptr<ui::Button> downloadButton;
    std::shared_ptr<ui::Label> pushLabel;
    std::shared_ptr<JobResumeModel> dataModel;

    void createdChildren() override;
    void makeConstraints() override;
    void initDataIndexPath(std::shared_ptr<JobResumeModel> resume, ui::IndexPath path);

    // The update note of a sort id (milliseconds as text; cut or padded to 13 digits) against
    // the list's server time, or the device's clock while the cell has none: "（1天内更新）" ..
    // "（30天前更新）", empty for no usable sort id or a date after now.
    std::string getTimeString(const std::string& sortid) const;

    // "女/24/大专/1-3年/餐饮": the sex, then each usable value, joined by "/".
    static std::string summaryText(const JobResumeModel& resume);
    // "最近职位：%@", "未填写" for an empty position or "--".
    static std::string positionText(const JobResumeModel& resume);

protected:
    void layoutChildren() override;

private:
    void rightBtnClick();
    std::string servertime_;
};
