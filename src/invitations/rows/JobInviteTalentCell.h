#pragma once

#include "resumes/JobBaseResumeCell.h"

#include <memory>
#include <string>

class JobResumeModel;
namespace ui {
class Button;
class ImageView;
}

// One talent in the invite tab's lists: a mark box on the left, the name with its distance or
// area beside it, two lines of facts and the applied position, and the "抢" button on the right.
// The lists connect the buttons themselves; the row only shows.
class JobInviteTalentCell : public JobBaseResumeCell {
public:
    using JobBaseResumeCell::JobBaseResumeCell;
    std::string typeName() const override { return "JobInviteTalentCell"; }

    static std::shared_ptr<JobInviteTalentCell> initWithReuseIdentifier(const std::string& identifier) {
        return create<JobInviteTalentCell>(identifier);
    }

    std::shared_ptr<ui::Button> checkButton, statusButton;
    std::shared_ptr<ui::ImageView> pushedImg;
    std::shared_ptr<ui::Label> subTitleLabel;

    void createdChildren() override;

    // The nearby list: the mark box (ticked when selected) and the grab button; a name in light
    // grey for a talent with status -1.
    void initData(const std::shared_ptr<JobResumeModel>& talent);
    // The grab result: a ticked box that cannot change, no button.
    void initSuccessResultData(const std::shared_ptr<JobResumeModel>& talent);
    // The grabbed list: neither box nor button, text from the left edge. Nothing for no talent.
    void initAlreadyInviteData(const std::shared_ptr<JobResumeModel>& talent);
    // The name, the two lines and the side text.
    void setCellText(const std::shared_ptr<JobResumeModel>& talent);

    // The distance or area beside the name.
    static std::string sideText(const JobResumeModel& talent);
    // The first line (first) and the second (second, empty for none).
    static std::pair<std::string, std::string> lineTexts(const JobResumeModel& talent);

protected:
    void layoutChildren() override;

private:
    void fill(const std::shared_ptr<JobResumeModel>& talent);
};
