/*
 * Declares the view where a campaign record is edited, as rows of text fields, radio groups and a
 * picture slot. It is the delegate of its own sheets, radio buttons and picture control, so their
 * events come back to this one object. The submit bar works on it from outside: it reads the two
 * texts and the loading flag, and writes texts back when a check fails.
 */
#pragma once

#include "promotion/intelligent/IMIntelligentBaseView.h"

#include "pictures/IMSimpleImageSelectView.h"
#include "widgets/checkbox/IMRadioButton.h"
#include "widgets/sheet/IMActionSheet.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
// Forward declarations are enough for what is held through shared_ptr. The delegate base classes
// must be complete types, so their headers are included.
class Button;
class Label;
}
class IMTextField;
class IMIntelligentCateDataModel;
class IMIntelligentLocalDataModel;

// The campaign form: price per click, daily budget, categories, areas and one picture. Every
// choice goes straight into the shared record; a picked picture is uploaded through the proxy.
// It checks nothing itself (the submit bar does).
class IMIntelligentFormView : public IMIntelligentBaseView,
                              public IMActionSheetDelegate,
                              public IMSimpleImageSelectViewDelegate,
                              public IMCheckBoxDelegate {
public:
    static constexpr double kHeight = 324;
    // Both sheets answer through the same actionSheetClickedButtonAtIndex, so the two tags have to
    // stay different.
    static constexpr int kCateSheetTag = 101;
    static constexpr int kLocalSheetTag = 102;
    // Made with init(): the rows are built once.
    explicit IMIntelligentFormView(const ui::Rect& frame) : IMIntelligentBaseView(frame) {}
    // The constructor only passes the frame on, so a view made without init() has null control
    // pointers.
    static std::shared_ptr<IMIntelligentFormView> init(double width);
    std::string typeName() const override { return "IMIntelligentFormView"; }

    // Raw text as typed; the submit bar checks it and parses it as a single-precision number.
    std::string onePrice() const;
    // The submit bar calls this to put the record's price back after a rejected entry, with an
    // empty text when the record has none.
    void setOnePrice(const std::string& text);
    std::string dayBudget() const;
    void setDayBudget(const std::string& text);
    // Read by the submit bar when the record has no picture path: true selects the message for a
    // picture still on its way, false the one for no picture.
    bool imageLoading = false;

    std::shared_ptr<ui::Label> onePriceDescLabel, onePriceUnitLabel;
    std::shared_ptr<IMTextField> onePriceInputTextField;
    std::shared_ptr<ui::Label> dayBudgetDescLabel, dayBudgetUnitLabel;
    std::shared_ptr<IMTextField> dayBudgetTextField;
    std::shared_ptr<ui::Label> cateDescLabel;
    std::shared_ptr<ui::Button> cateMoreDescButton;
    std::shared_ptr<IMRadioButtonGroup> cateRadioGroup;
    std::shared_ptr<IMRadioButton> cateFirst, cateSecond;
    std::shared_ptr<ui::Label> localDescLabel;
    std::shared_ptr<ui::Button> localMoreDescButton;
    std::shared_ptr<IMRadioButtonGroup> localRadioGroup;
    std::shared_ptr<IMRadioButton> localFirst, localSecond;
    std::shared_ptr<ui::Label> imageDescLabel;
    std::shared_ptr<IMSimpleImageSelectView> selImageView;
    std::vector<std::shared_ptr<IMIntelligentCateDataModel>> canUseCates;
    std::vector<std::shared_ptr<IMIntelligentLocalDataModel>> canUseLocals;
    // The sheet last opened (tests drive it).
    std::shared_ptr<IMActionSheet> actionSheet;

    void setIntelligentInfo(std::shared_ptr<IMIntelligentDataModel> info) override;
    void intelligentImage(const std::optional<std::string>& path);
    // The picture path with "/big/" and then "/small/" turned into "/tiny/".
    static std::string tinyPath(std::string path);
    void cateInfoWithIsCreateWithSelect(const std::optional<std::vector<std::shared_ptr<IMIntelligentCateDataModel>>>& list,
                                        bool create, int64_t select);
    void localInfoWithIsCreateWithSelect(const std::optional<std::vector<std::shared_ptr<IMIntelligentLocalDataModel>>>& list,
                                         bool create, int64_t select);
    void moreCateLabelClickHander();
    void moreLocalLabelClickHander();
    void cateActionSheetClicked(int index);
    void localActionSheetClicked(int index);
    // A path reported by the proxy starts with its kPicturePath, for example "/bidding/big/a.jpg",
    // for which tinyPath gives "/bidding/tiny/a.jpg".
    void uploadImageSuccess(const std::string& path);
    void uploadImageFail();

    // ---- delegates
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;
    // One callback serves both radio rows, so the box passed in has to tell which row changed.
    void checkBoxOnSelectedChange(IMCheckBox& box) override;
    void IMSimpleImageSelectViewSelimageCancel(IMSimpleImageSelectView&, std::shared_ptr<ui::Image> image,
                                               bool cancelled) override;
    void IMImageSelectBarItemWillDelete(IMImageSelectBarItem&) override;

private:
    void build();
};
