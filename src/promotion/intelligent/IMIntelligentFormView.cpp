/*
 * Builds the campaign form and keeps the shared record in step with the category, area and picture
 * choices made in it. setIntelligentInfo pushes a record into the controls; radio buttons, action
 * sheets and the image selector report back through delegate methods, which write straight into
 * the record's entries. The price and budget are the exception: they stay as text in their fields
 * until read through onePrice and dayBudget. Categories and areas share the same templates, told
 * apart by entry type and a FormListRow. The form must come from init, since the other methods use
 * the controls that build creates.
 */
#include "promotion/intelligent/IMIntelligentFormView.h"

#include "promotion/intelligent/IMIntelligentDataModel.h"
#include "promotion/intelligent/IMIntelligentProxy.h"

#include "base/IMUtility.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMTextField.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <string>

namespace {

constexpr double kFormLeft = 10, kFormGap = 10, kRowGap = 1;
// With a gap of 1 after each, the rows start at 0, 41, 82, 153 and 224.
constexpr double kFormRowHeights[] = {40, 40, 70, 70, 100};

std::string formText(const char* key) { return fd::Bundle::main().localizedString(key); }

// An absent value gives an empty field, which keeps it distinct from a real zero.
std::string formNumberText(const std::optional<double>& value) {
    return value ? IMIntelligentProxy::floatText(*value) : "";
}

// The "more" format filled with a name and then a count.
std::string formMore(const char* key, const std::string& name, size_t count) {
    // The placeholders are replaced by hand, the first of each only, and a text lacking one is
    // left as it is. For example "%@ +%lu" with "A" and 3 becomes "A +3".
    std::string text = formText(key);
    if (auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, name);
    if (auto at = text.find("%lu"); at != std::string::npos) text.replace(at, 3, std::to_string(count));
    return text;
}

std::shared_ptr<ui::Label> formLabel(const std::string& text, const ui::Rect& frame, ui::Color color) {
    auto label = ui::make<ui::Label>(frame);
    label->setText(text);
    label->setFont(FontAdditions::imNormalFont());
    label->setTextColor(color);
    return label;
}

// These overloads hide the different field names of the two entry types, which lets the templates
// below work on either. A missing name reads as empty and a missing id as 0.
std::string entryName(const IMIntelligentCateDataModel& e) { return e.cateName.value_or(""); }
std::string entryName(const IMIntelligentLocalDataModel& e) { return e.localName.value_or(""); }
int64_t entryId(const IMIntelligentCateDataModel& e) { return e.cateId.value_or(0); }
int64_t entryId(const IMIntelligentLocalDataModel& e) { return e.localId.value_or(0); }

// One list row's controls, for categories and areas alike.
struct FormListRow {
    // The members refer to controls owned by the form, so a row is made for a single call and must
    // not outlive the form.
    ui::Button& more;
    IMRadioButtonGroup& group;
    IMRadioButton& first;
    IMRadioButton& second;
    const char* moreKey;
    const char* sizeLog;
    const char* extraLog;
};

// Shows two entries as radio buttons in place of the summary button. A null entry clears its
// button's label, data and selection.
template <class Entry>
void formFillPair(FormListRow row, const std::shared_ptr<Entry>& a, const std::shared_ptr<Entry>& b) {
    auto fill = [](IMRadioButton& button, const std::shared_ptr<Entry>& entry) {
        button.setLabelText(entry ? std::optional<std::string>(entryName(*entry)) : std::nullopt);
        // The entry is stored as exactly std::shared_ptr<Entry>; formRadioChoice casts to the same
        // type and would find nothing if this changed.
        button.userData = entry ? std::any(entry) : std::any();
        button.setSelected(entry && entry->isUse.value_or(false));
    };
    fill(row.first, a);
    fill(row.second, b);
    row.more.setHidden(true);
    row.first.setHidden(false);
    row.second.setHidden(false);
}

// Picks the display by list size. Three or more entries give one button summarizing the chosen
// ones, and exactly two give a pair of radio buttons. Fewer, or no list, is only logged and leaves
// the controls as they were, which after build means hidden.
template <class Entry>
void formShowList(FormListRow row, const std::optional<std::vector<std::shared_ptr<Entry>>>& list, bool create,
                  int64_t select) {
    const size_t size = list ? list->size() : 0;
    if (size >= 3) {
        size_t count = 0;
        std::string name;
        for (const auto& entry : *list) {
            if (!entry->isUse.value_or(false)) continue;
            // Keeps the name of the first chosen entry while counting them all. If A and C of A,
            // B, C are in use, the title is the "more" text with A and 2; if only C is, the title
            // is just C, and with none it is empty.
            if (count++ == 0) name = entryName(*entry);
        }
        std::string summary = count > 1 ? formMore(row.moreKey, name, count) : name;
        row.more.setTitle(summary);
        row.more.setHidden(false);
        return;
    }
    if (size == 2) {
        // A new campaign takes its choice from the record's own id instead of the entries' flags:
        // with ids 5 and 7 and select 7, the second is marked and the first cleared. An existing
        // campaign keeps the flags it came with. This has to run before formFillPair reads them.
        if (create)
            for (const auto& entry : *list) entry->isUse = entryId(*entry) == select;
        formFillPair(row, (*list)[0], (*list)[1]);
        return;
    }
    FD_LOG("%s", row.sizeLog);
}

// Applies a choice from the action sheet. An index outside the offered entries counts as
// cancelling and changes nothing.
template <class Entry>
void formSheetChoice(FormListRow row, const std::vector<std::shared_ptr<Entry>>& offered, int index) {
    FD_LOG("sheet index %d", index);
    if (index < 0 || static_cast<size_t>(index) >= offered.size()) {
        FD_LOG("%s", "点击取消按钮");
        return;
    }
    // The offered pointers are shared with the record's list, so setting the flags here also
    // changes what chosenCateIds and chosenLocalIds return. Index 1 of two entries gives false,
    // true.
    for (size_t i = 0; i < offered.size(); ++i) offered[i]->isUse = static_cast<int>(i) == index;
    for (size_t i = 2; i < offered.size(); ++i) FD_LOG("%s", row.extraLog);
    formFillPair(row, offered.empty() ? nullptr : offered[0], offered.size() > 1 ? offered[1] : nullptr);
}

// Copies the group's current selection into the isUse flags of the two entries. With nothing
// selected the flags stay as they are.
template <class Entry>
void formRadioChoice(IMRadioButtonGroup& group, IMRadioButton& first, IMRadioButton& second) {
    IMRadioButton* chosen = group.selectedRadioButton();
    if (!chosen) return;
    auto entryOf = [](IMRadioButton& b) {
        // The pointer form of any_cast returns null for an empty or differently typed value
        // instead of throwing, so a button without an entry is simply skipped.
        const auto* e = std::any_cast<std::shared_ptr<Entry>>(&b.userData);
        return e ? *e : nullptr;
    };
    auto a = entryOf(first), b = entryOf(second);
    if (auto picked = entryOf(*chosen)) FD_LOG("radio %s", entryName(*picked).c_str());
    // Both flags are written on each change, so choosing one entry also clears the other.
    if (a) a->isUse = chosen == &first;
    if (b) b->isUse = chosen == &second;
}

}  // namespace

// Building is a separate step after ui::make because build asks for sharedSelf, which needs the
// view to be owned by a shared pointer already.
std::shared_ptr<IMIntelligentFormView> IMIntelligentFormView::init(double width) {
    auto form = ui::make<IMIntelligentFormView>(ui::Rect(0, 0, width, kHeight));
    form->build();
    return form;
}

void IMIntelligentFormView::build() {
    auto self = std::static_pointer_cast<IMIntelligentFormView>(sharedSelf());
    const ui::Font font = FontAdditions::imNormalFont();
    // The price label's text sets the label column width for every row, so the controls line up.
    // If it measures 60, the controls start at 80 and the unit labels at 205, 5 past the end of
    // the 120 wide fields.
    const double labelWidth = IMCheckBox::measureTextSizeWithTextAndFont(formText("business_intelligent_pricedesc"), font).width;
    const double controlX = kFormLeft + labelWidth + kFormGap;
    const double width = bounds().size.width;
    double y = 0;
    std::vector<std::shared_ptr<ui::View>> rows;
    for (double h : kFormRowHeights) {
        auto row = ui::make<ui::View>(ui::Rect(0, y, width, h));
        row->setBackgroundColor(ColorAdditions::imWhiteColor());
        addSubview(row);
        rows.push_back(row);
        y += h + kRowGap;
    }
    const ui::Color normal = ColorAdditions::imNmlFontColor(), grey = ColorAdditions::imGrayFontColor();
    auto rowLabel = [&](int row, const char* key) {
        auto label = formLabel(formText(key), ui::Rect(kFormLeft, 0, labelWidth, row < 2 ? 40 : 40), normal);
        rows[row]->addSubview(label);
        return label;
    };
    auto field = [&](int row) {
        auto f = ui::make<IMTextField>(ui::Rect(controlX, 5, 120, 30));
        f->setFont(font);
        f->setTextColor(normal);
        f->setKeyboardType(ui::KeyboardType::DecimalPad);
        rows[row]->addSubview(f);
        return f;
    };
    onePriceDescLabel = rowLabel(0, "business_intelligent_pricedesc");
    onePriceInputTextField = field(0);
    onePriceUnitLabel = formLabel(formText("business_intelligent_priceunit"), ui::Rect(controlX + 125, 0, 80, 40), grey);
    rows[0]->addSubview(onePriceUnitLabel);
    dayBudgetDescLabel = rowLabel(1, "business_intelligent_budgetdesc");
    dayBudgetTextField = field(1);
    dayBudgetUnitLabel = formLabel(formText("business_intelligent_budgetunit"), ui::Rect(controlX + 125, 0, 80, 40), grey);
    rows[1]->addSubview(dayBudgetUnitLabel);

    std::weak_ptr<IMIntelligentFormView> weak = self;
    // Makes one list row and stores its controls in the members passed by reference. The member
    // pointer tap lets the same code serve categories and areas. Both the button and the radio
    // buttons start hidden, and formShowList later reveals the ones that suit the list.
    auto listRow = [&](int row, const char* key, std::shared_ptr<ui::Label>& label, std::shared_ptr<ui::Button>& more,
                       std::shared_ptr<IMRadioButtonGroup>& group, std::shared_ptr<IMRadioButton>& first,
                       std::shared_ptr<IMRadioButton>& second, void (IMIntelligentFormView::*tap)()) {
        label = rowLabel(row, key);
        more = ui::make<ui::Button>();
        more->setFrame(ui::Rect(controlX, 0, width - controlX - kFormLeft, 40));
        more->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        more->titleLabel().setFont(font);
        more->setTitleColor(normal);
        more->setHidden(true);
        // The form owns the button, so its action holds the form weakly to avoid an ownership
        // cycle.
        more->addTarget(this, [weak, tap](ui::Control&) {
            if (auto s = weak.lock()) ((*s).*tap)();
        }, ui::TouchUpInside);
        rows[row]->addSubview(more);
        group = std::make_shared<IMRadioButtonGroup>();
        // The pair covers 10 to 32 and 40 to 62, inside the 70 high row.
        first = ui::make<IMRadioButton>(ui::Rect(controlX, 10, width - controlX - kFormLeft, 22));
        second = ui::make<IMRadioButton>(ui::Rect(controlX, 40, width - controlX - kFormLeft, 22));
        // The loop goes over addresses of the shared pointers, hence the double dereference.
        // Putting both buttons into one group is what lets formRadioChoice ask that group for the
        // selected one.
        for (auto* b : {&first, &second}) {
            (*b)->labelFont = font;
            (*b)->setLabelColor(normal);
            (*b)->setGroup(group);
            (*b)->delegate = self;
            (*b)->setHidden(true);
            rows[row]->addSubview(*b);
        }
    };
    listRow(2, "business_intelligent_catedesc", cateDescLabel, cateMoreDescButton, cateRadioGroup, cateFirst, cateSecond,
            &IMIntelligentFormView::moreCateLabelClickHander);
    listRow(3, "business_intelligent_localdesc", localDescLabel, localMoreDescButton, localRadioGroup, localFirst,
            localSecond, &IMIntelligentFormView::moreLocalLabelClickHander);

    imageDescLabel = rowLabel(4, "business_intelligent_imagedesc");
    selImageView = ui::make<IMSimpleImageSelectView>(ui::Rect(kFormLeft + labelWidth, 0, 100, 100));
    selImageView->setBackgroundColor(ui::Color::clear());
    // The form takes two roles here: it receives the picked image and it hears when the shown
    // image is deleted.
    selImageView->selectDelegate = self;
    selImageView->delegate = self;
    rows[4]->addSubview(selImageView);
}

// The price and budget are passed as typed, possibly empty; nothing in this class parses them or
// checks them against the record's limits.
std::string IMIntelligentFormView::onePrice() const { return onePriceInputTextField->text(); }
void IMIntelligentFormView::setOnePrice(const std::string& text) { onePriceInputTextField->setText(text); }
std::string IMIntelligentFormView::dayBudget() const { return dayBudgetTextField->text(); }
void IMIntelligentFormView::setDayBudget(const std::string& text) { dayBudgetTextField->setText(text); }

// Stores the record first and then shows it, reading through intelligentInfo() because info has
// been moved from. A null record is stored too, but the controls keep what they showed. Setting a
// record overwrites any price or budget text typed before.
void IMIntelligentFormView::setIntelligentInfo(std::shared_ptr<IMIntelligentDataModel> info) {
    IMIntelligentBaseView::setIntelligentInfo(std::move(info));
    const auto& record = intelligentInfo();
    if (!record) return;
    setOnePrice(formNumberText(record->defaultBid));
    setDayBudget(formNumberText(record->defaultBudget));
    const bool create = record->isCreate();
    cateInfoWithIsCreateWithSelect(record->cateList, create, record->cateId.value_or(0));
    localInfoWithIsCreateWithSelect(record->localList, create, record->localId.value_or(0));
    intelligentImage(record->picUrl);
}

// The record holds only a path, so an image server is put in front of it to form the URL. Without
// a path the image view is left unchanged.
void IMIntelligentFormView::intelligentImage(const std::optional<std::string>& path) {
    if (!path || IMUtility::stringIsNull(*path)) return;
    selImageView->prepareImageWithUrl(IMMemMgr::sharedInstance().randomImageServer() + tinyPath(*path));
}

// Asks for the smallest rendition by rewriting the size folder: "/a/big/x.jpg" and
// "/a/small/x.jpg" both become "/a/tiny/x.jpg". A path with neither folder comes back unchanged.
std::string IMIntelligentFormView::tinyPath(std::string path) {
    // The search resumes at + 6, the length of "/tiny/", so it continues just behind the text it
    // put in.
    for (const std::string from : {"/big/", "/small/"})
        for (auto at = path.find(from); at != std::string::npos; at = path.find(from, at + 6))
            path.replace(at, from.size(), "/tiny/");
    return path;
}

// The select id matters only for a new campaign with exactly two categories; otherwise the
// entries' own flags decide.
void IMIntelligentFormView::cateInfoWithIsCreateWithSelect(
    const std::optional<std::vector<std::shared_ptr<IMIntelligentCateDataModel>>>& list, bool create, int64_t select) {
    formShowList(FormListRow{*cateMoreDescButton, *cateRadioGroup, *cateFirst, *cateSecond,
                             "business_intelligent_morecatedesc", "Error catelist size!", "可用多余2个类别"},
                 list, create, select);
}

void IMIntelligentFormView::localInfoWithIsCreateWithSelect(
    const std::optional<std::vector<std::shared_ptr<IMIntelligentLocalDataModel>>>& list, bool create, int64_t select) {
    formShowList(FormListRow{*localMoreDescButton, *localRadioGroup, *localFirst, *localSecond,
                             "business_intelligent_morelocaldesc", "Error locallist size!", "可用多余2个城市"},
                 list, create, select);
}

void IMIntelligentFormView::moreCateLabelClickHander() {
    endEditing(true);
    // canUseCates and titles are rebuilt together on each tap, one entry for one title, so that
    // the sheet's button index is also the index into canUseCates. Filtering or sorting one
    // without the other would choose the wrong category.
    canUseCates.clear();
    std::vector<std::string> titles;
    if (intelligentInfo() && intelligentInfo()->cateList)
        for (const auto& entry : *intelligentInfo()->cateList)
            if (entry->canUse.value_or(false)) {
                canUseCates.push_back(entry);
                titles.push_back(entryName(*entry));
            }
    auto self = std::static_pointer_cast<IMIntelligentFormView>(sharedSelf());
    actionSheet = ui::make<IMActionSheet>(std::nullopt, self, formText("Cancel"), std::nullopt, titles);
    // Both sheets report to the same delegate method with a bare index, so the tag is what says
    // which list the index belongs to.
    actionSheet->setTag(kCateSheetTag);
    actionSheet->showInView(nullptr);
}

void IMIntelligentFormView::moreLocalLabelClickHander() {
    endEditing(true);
    // The same pairing as for categories: the sheet index is later used directly on canUseLocals.
    canUseLocals.clear();
    std::vector<std::string> titles;
    if (intelligentInfo() && intelligentInfo()->localList)
        for (const auto& entry : *intelligentInfo()->localList)
            if (entry->canUse.value_or(false)) {
                canUseLocals.push_back(entry);
                titles.push_back(entryName(*entry));
            }
    auto self = std::static_pointer_cast<IMIntelligentFormView>(sharedSelf());
    actionSheet = ui::make<IMActionSheet>(std::nullopt, self, formText("Cancel"), std::nullopt, titles);
    actionSheet->setTag(kLocalSheetTag);
    actionSheet->showInView(nullptr);
}

// Routes the index by tag; the lists it refers to were filled when the sheet was opened.
void IMIntelligentFormView::actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) {
    if (sheet.tag() == kCateSheetTag) cateActionSheetClicked(index);
    else if (sheet.tag() == kLocalSheetTag) localActionSheetClicked(index);
    else FD_LOG("%s", "error actionsheet!");
}

void IMIntelligentFormView::cateActionSheetClicked(int index) {
    formSheetChoice(FormListRow{*cateMoreDescButton, *cateRadioGroup, *cateFirst, *cateSecond,
                                "business_intelligent_morecatedesc", "Error catelist size!", "可用多余2个类别"},
                    canUseCates, index);
}

void IMIntelligentFormView::localActionSheetClicked(int index) {
    formSheetChoice(FormListRow{*localMoreDescButton, *localRadioGroup, *localFirst, *localSecond,
                                "business_intelligent_morelocaldesc", "Error locallist size!", "可用多余2个城市"},
                    canUseLocals, index);
}

// The sender is compared by address to find its group. The new choice is then read from the group
// and not from the box, so it does not matter which of the two buttons reported the change.
void IMIntelligentFormView::checkBoxOnSelectedChange(IMCheckBox& box) {
    if (&box == cateFirst.get() || &box == cateSecond.get())
        formRadioChoice<IMIntelligentCateDataModel>(*cateRadioGroup, *cateFirst, *cateSecond);
    else if (&box == localFirst.get() || &box == localSecond.get())
        formRadioChoice<IMIntelligentLocalDataModel>(*localRadioGroup, *localFirst, *localSecond);
    else FD_LOG("%s", "error checkbox");
}

// Starts the upload of a picked image. Cancelling, or an image that cannot be encoded as JPEG,
// returns before anything changes, so the record keeps its picture.
void IMIntelligentFormView::IMSimpleImageSelectViewSelimageCancel(IMSimpleImageSelectView&,
                                                                   std::shared_ptr<ui::Image> image, bool cancelled) {
    if (cancelled || !image) return;
    auto jpeg = image->jpegData(1.0);
    if (!jpeg) return;
    // Set before the upload is started, so that a reply clearing it comes after. Both upload
    // callbacks reset it.
    imageLoading = true;
    if (intelligentInfo()) {
        FD_LOG("old picture %s", intelligentInfo()->picUrl.value_or("").c_str());
        // The old path is dropped at once, so during the upload the record does not name a picture
        // other than the one just picked.
        intelligentInfo()->picUrl = std::string();
    }
    // The string serves as a byte buffer here; building it from the iterators keeps zero bytes
    // within the JPEG data.
    if (intelligentProxy) intelligentProxy->uploadIntelligentImage(std::string(jpeg->begin(), jpeg->end()));
}

void IMIntelligentFormView::IMImageSelectBarItemWillDelete(IMImageSelectBarItem&) {
    // Deleting leaves an empty string, not an absent value, in the record.
    if (intelligentInfo()) intelligentInfo()->picUrl = std::string();
}

void IMIntelligentFormView::uploadImageSuccess(const std::string& path) {
    // The path is stored before the flag drops, so whoever sees imageLoading false after a success
    // also finds the new path.
    if (intelligentInfo()) intelligentInfo()->picUrl = path;
    imageLoading = false;
    FD_LOG("picture %s", path.c_str());
}

void IMIntelligentFormView::uploadImageFail() { imageLoading = false; }
