#pragma once

#include "resumes/JobBaseResumeCell.h"

#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
}
class IMWebView;

// A row of the phone viewer list: the job seeker, the date of the look and a call button;
// looks of type 5 show the position only and no button.
class JobPhoneCallTableViewCell : public JobBaseResumeCell {
public:
    static constexpr const char* kNoPhoneHint = "电话号码验证失败，请刷新列表重试";
    using JobBaseResumeCell::JobBaseResumeCell;
    std::string typeName() const override { return "JobPhoneCallTableViewCell"; }

    std::shared_ptr<ui::Button> imgBtn;
    std::shared_ptr<ui::Label> otherLabel;
    std::optional<std::string> phone;
    std::shared_ptr<IMWebView> callWebview;

    void createdChildren() override;
    void makeConstraints() override;
    void initData(const fd::Value& row);
    // "MM-dd" this year, "yyyy-MM-dd" before, of a time in milliseconds; an empty text stays.
    static std::string getTimeString(const std::string& milliseconds);
    // Dials the row's number, cut to its dialling characters, through the hidden web view; the
    // failure hint when nothing is left to dial.
    void callPhone();

protected:
    void layoutChildren() override;
};
