#pragma once

#include "storage/models/JobModels.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

class IMBaseViewController;
class JobTopicContainerView;

// The publish screen's part below the pictures: the text with its placeholder and countdown
// (200 units), the topic row that opens the topic screen, the foot note and the publish button.
class JobPublishStateMainView : public ui::View, public ui::TextViewDelegate {
public:
    static constexpr size_t kMaxLength = 200;
    static constexpr const char* kPlaceholder = "不要发布人身攻击，低俗等不友善内容，否则将不能通过审核，且会被禁言";

    explicit JobPublishStateMainView(const ui::Rect& frame);
    std::string typeName() const override { return "JobPublishStateMainView"; }
    // Builds the elements (once the view is owned by a shared pointer).
    void initMainView();

    // 0 editing began, 1 changed, 2 ended; a null block is ignored.
    void textViewEdit(std::function<void(int)> block);
    // Raised after every layout with the view's frame.
    std::function<void(ui::Rect)> aBlock;
    std::weak_ptr<IMBaseViewController> currentViewController;

    void refreshViewWithTopicArray(const JobTopicList& topics);
    void refreshCountLable(size_t length);
    static bool overInputLength(const std::optional<std::string>& text, size_t maxLength);
    // The topic screen, opened by a tap on the topic row.
    void openTopicScreen();

    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Button> pubButton;
    std::shared_ptr<JobTopicList> topicArray = std::make_shared<JobTopicList>();
    std::shared_ptr<JobTopicContainerView> topicContainerView;
    ui::Label& placeholderLabel() { return *placeholder_; }
    ui::Label& countLabel() { return *counter_; }
    ui::Label& topicHintLabel() { return *topicHint_; }
    ui::View& topicRow() { return *topicRow_; }
    ui::Label& footLabel() { return *foot_; }

    bool shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& replacement) override;
    void textViewDidChange(ui::TextView& view) override;
    void textViewDidBeginEditing(ui::TextView&) override;
    void textViewDidEndEditing(ui::TextView&) override;

    void layoutSubviews() override;

private:
    std::weak_ptr<JobPublishStateMainView> weakSelf();
    void raise(int state);
    std::function<void(int)> editBlock_;
    std::shared_ptr<ui::Label> placeholder_, counter_, topicTitle_, topicHint_, foot_;
    std::shared_ptr<ui::View> topicRow_, topicRowLine_;
    std::shared_ptr<ui::Button> arrow_;
};
