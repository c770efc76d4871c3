#pragma once

#include "storage/models/JobModels.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One topic as an outlined, rounded button coloured by the first letter of its name's pinyin,
// with a delete badge at the top right when asked for.
class JobTopicTagView : public ui::View {
public:
    JobTopicTagView(const ui::Rect& frame, bool isShowDeleteBtn);
    std::string typeName() const override { return "JobTopicTagView"; }

    static double getViewHeight() { return 40; }
    static double getDeleteBtnHeight() { return 15; }
    static ui::Font getTopicBtnTitleFont() { return ui::Font::systemFont(13); }
    // The width of a name for a line of the given height.
    static double titleWidth(const std::string& name, double lineHeight);

    void setModel(std::shared_ptr<JobTopicModel> model);
    const std::shared_ptr<JobTopicModel>& model() const { return model_; }
    // The first letter of the name's pinyin, capitalised ("" when none results).
    static std::string firstCharactor(const std::string& name);
    // The palette index for a first letter: 0 B-J, 1 K-R, 2 S-Z, 3 anything else.
    static int colorIndexForLetter(const std::string& letter);
    static ui::Color colorForName(const std::optional<std::string>& name);

    bool isShowDeleteBtn() const { return isShowDeleteBtn_; }
    double deleteBtnWidth() const { return isShowDeleteBtn_ ? getDeleteBtnHeight() : 0; }
    ui::Button& topicBtn() { return *topicBtn_; }
    ui::Button* deleteBtn() { return deleteBtn_.get(); }
    // "0" the topic button, "1" the badge.
    std::function<void(const std::string&)> clickBlock;

    void layoutSubviews() override;

private:
    bool isShowDeleteBtn_;
    std::shared_ptr<JobTopicModel> model_;
    std::shared_ptr<ui::Button> topicBtn_, deleteBtn_;
};

// Topics as tags in left-aligned rows that wrap; grows to fit them and reports its height.
class JobTopicContainerView : public ui::View {
public:
    explicit JobTopicContainerView(const ui::Rect& frame = {});
    std::string typeName() const override { return "JobTopicContainerView"; }

    double horSpace = 20;
    double verSpace = 10;
    bool isShowDeleteBtn = false;
    bool isTopicBtnEnabled = false;
    std::function<void(std::shared_ptr<JobTopicModel>)> containerBtnClickBlock;
    double totalHeight = 0;

    // Lays the tags out and returns the height; 0 for none (the frame is then left alone).
    double getViewHeightWithArray(const JobTopicList* topics);
    double getViewHeightWithArray(const JobTopicList& topics) { return getViewHeightWithArray(&topics); }
    const std::vector<std::shared_ptr<JobTopicTagView>>& viewsArray() const { return viewsArray_; }

private:
    std::vector<std::shared_ptr<JobTopicTagView>> viewsArray_;
};
