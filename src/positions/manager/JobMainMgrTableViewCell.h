#pragma once

#include "foundation/ValueFwd.h"
#include "widgets/buttons/IMButtons.h"

#include <memory>
#include <string>

namespace ui { class Label; }
class JobMsgIconWithNumView;

// A row of the manager tab's menu list (icon, title and, on the invitation row, the free
// invitations left today). Nothing in the tab shows the list.
class JobMainMgrTableViewCell : public IMTableViewCell {
public:
    static constexpr double kHeight = 65;
    static constexpr int kFreeInviteRow = 2;
    static constexpr const char* kFreeInviteKey = "Job_FreeInvite_number";

    static std::shared_ptr<JobMainMgrTableViewCell> make(const std::string& reuseIdentifier);
    explicit JobMainMgrTableViewCell(const std::string& reuseIdentifier);
    ~JobMainMgrTableViewCell() override;
    std::string typeName() const override { return "JobMainMgrTableViewCell"; }

    // "title" and "imageName"; the row of index 2 adds the free invitations of the user's table.
    void initData(const fd::Value& data, int index);

    std::shared_ptr<JobMsgIconWithNumView> titleImage;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> subtitleLabel;

private:
    void build();
};
