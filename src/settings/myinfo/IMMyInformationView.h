#pragma once

#include "settings/myinfo/IMMyInfoTableViewCellOfLabelsAndButton.h"

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class IMMyInfoTableViewCellOfLabelAndTextField;

// My information's values by row title: the avatar's picture or a text.
using IMMyInfoValue = std::variant<std::string, std::shared_ptr<ui::Image>>;
using IMMyInfoDictionary = std::map<std::string, IMMyInfoValue>;

std::string myInfoText(const IMMyInfoDictionary& values, const std::string& title);
std::shared_ptr<ui::Image> myInfoImage(const IMMyInfoDictionary& values, const std::string& title);

// All optional.
class IMMyInformationViewDelegate {
public:
    virtual ~IMMyInformationViewDelegate() = default;
    virtual void imMyInformationViewDelegatePortraithandle() {}
    virtual void imMyInformationViewDelegateSelectMyAddress() {}
    virtual void imMyInformationViewDelegateServiceBusinessCircles() {}
    virtual void imMyInformationViewDelegateReviewPortState() {}
    virtual void imMyInformationViewDelegateBrowsePhoto() {}
    virtual void imMyInformationViewDelegateSaveMyInfoData() {}
};

// My information's content: one row per title (the avatar, three text rows edited in place,
// the plain rows), and the save button at the foot. An edited text lands in the shared
// dictionary when its field stops editing.
class IMMyInformationView : public ui::View,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::TextFieldDelegate,
                            public IMMyInfoTableViewCellOfLabelsAndButtonDelegate {
public:
    static constexpr double kAvatarRowHeight = 100, kRowHeight = 50;

    // The view with its table and save button.
    static std::shared_ptr<IMMyInformationView> initWithFrame(const ui::Rect& frame);
    explicit IMMyInformationView(const ui::Rect& frame) : ui::View(frame) {}
    std::string typeName() const override { return "IMMyInformationView"; }

    std::vector<std::string> myInfoTitle;
    std::shared_ptr<IMMyInfoDictionary> myInfoDataDic;
    std::shared_ptr<ui::TableView> myInformationTable;
    std::shared_ptr<ui::Button> saveButton;
    std::weak_ptr<IMMyInformationViewDelegate> myInformationViewDelegate;
    // The last avatar and text rows made.
    std::weak_ptr<IMMyInfoTableViewCellOfLabelsAndButton> avatarCell;
    std::weak_ptr<IMMyInfoTableViewCellOfLabelAndTextField> textCell;

    // Stores the field's text under the title of the row `index`.
    void textChanged(ui::TextField& field, int index);
    void addPortraitHandle();
    void selectMyAddress();
    void selectServiceBusinessCircles();
    void reviewPortState();
    void browsePhoto();
    void saveMyInfoData();

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldEndEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void imMyInfoTableViewCellOfLabelsAndButtonClickOn() override;
    // The table on the view's frame (lifted while a lower field edits), the save button at the foot.
    void layoutSubviews() override;

private:
    double tableLift_ = 0;
    std::string titleAt(int row) const;
    template <class F>
    void tell(F operation);
};
