#pragma once

#include "ui/TableView.h"

#include <functional>
#include <memory>
#include <string>

class IMWarnMessageView;

// The table of the job-seeker lists: once a placeholder is prepared, it stands as the table's
// header whenever section 0 has no rows, checked again at every reload.
class JobSeekerTableView : public ui::TableView {
public:
    explicit JobSeekerTableView(const ui::Rect& frame);
    std::string typeName() const override { return "JobSeekerTableView"; }

    bool isShow = false;
    std::shared_ptr<IMWarnMessageView> warnMsgView;

    // A placeholder with the text as its centred title.
    void initWithWarnViewWithStr(const std::string& text);
    // A placeholder with a picture, the text and a button that goes to the resume search; the
    // target and action are not used.
    void initWarnViewWithStrTextBtnTargetSelector(const std::string& text, const std::string& buttonTitle,
                                                  const void* target = nullptr, std::function<void()> action = {});
    void isShowAlert();
    // Reloads the rows, then places or removes the placeholder.
    void reloadData();
    // The invite tab with its resume-search segment.
    void chooseSearchViewTab();

    ui::Button* searchButton() const { return searchButton_.get(); }

private:
    std::shared_ptr<ui::Button> searchButton_;
};
