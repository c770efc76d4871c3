#pragma once

#include "recruiting/resumes/JobBaseResumeCell.h"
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

// A resume search result: the name (grey once read) with how recently it was updated, sex,
// age, education, experience and trade, the latest position, and the action button: "交谈"
// with a mark once a job was pushed to the job seeker, else "邀请".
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

    std::shared_ptr<ui::Label> updateLabel;
    std::shared_ptr<ui::Button> actionButton;
    std::shared_ptr<ui::View> pushedMark;
    std::shared_ptr<JobResumeModel> resume;

    void createdChildren() override;
    void makeConstraints() override;
    void initDataIndexPath(std::shared_ptr<JobResumeModel> resume, ui::IndexPath path);

    // "男/24岁/大专/1-3年/餐饮": each usable value, joined by "/".
    static std::string summaryText(const JobResumeModel& resume);
    // "最近职位：%@", "未填写" for an empty position or "--".
    static std::string positionText(const JobResumeModel& resume);

protected:
    void layoutChildren() override;

private:
    void buttonTapped();
};
