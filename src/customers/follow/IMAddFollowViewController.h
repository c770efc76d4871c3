#pragma once

#include "storage/tables/customers/IMDataBaseCustomersProxy.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/sheet/IMActionSheet.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMCustomPickerView;

// Told of a record stored under a real number (not the placeholder one).
class AddFollowToArrayDelegate {
public:
    virtual ~AddFollowToArrayDelegate() = default;
    virtual void addFollowModel(const std::shared_ptr<IMDBAddFollowModel>& record) {}
};

// The follow-up screen: the day, the kind of contact and what was said, stored as one record
// under the card's number.
class IMAddFollowViewController : public IMBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::PickerViewDataSource,
                                  public ui::PickerViewDelegate,
                                  public ui::TextFieldDelegate,
                                  public IMActionSheetDelegate {
public:
    static constexpr const char* kTitle = "添加跟进记录";
    static constexpr const char* kDefaultType = "打电话";
    static constexpr const char* kSavedHint = "跟进记录保存成功";
    static constexpr const char* kSaveFailedHint = "保存失败,请重试";
    static constexpr int kPickerTag = 8000;
    static constexpr double kPickerHeight = 200;
    static constexpr double kRowHeight = 50;
    static constexpr size_t kMaxContentLength = 10;
    static constexpr int kFirstYear = 1970;
    static constexpr int kLastYear = 2050;
    // The kinds of contact, as string-table keys, in the sheet's order.
    static const std::vector<std::string>& typeKeys();

    static std::shared_ptr<IMAddFollowViewController> initWithPhoneNum(OptString phoneNum);
    std::string typeName() const override { return "IMAddFollowViewController"; }
    void viewDidLoad() override;
    void touchesBegan(const ui::Touch& touch) override;

    // "2015年", "6月", "3日" to "2015-6-3": each part loses its unit sign.
    static std::string handleInsertYearMonthDay(const std::string& year, const std::string& month, const std::string& day);
    // 31, 30, or for February (and any other number) 29 in a year divisible by 4, else 28.
    static int hasDaysWithMonthYear(int month, int year);

    // The date, kind and content as properties; setting year, month or day (notify) updates
    // the day list and the form.
    const std::string& year() const { return year_; }
    const std::string& month() const { return month_; }
    const std::string& day() const { return day_; }
    void setYear(std::string year, bool notify = true);
    void setMonth(std::string month, bool notify = true);
    void setDay(std::string day, bool notify = true);

    void showDatePicker();
    void closeDatePicker();
    void showTypeSheet();
    void saveFollow();

    // ---- form
    int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    // ---- date picker
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 3; }
    int numberOfRowsInComponent(ui::PickerView&, int component) override;
    std::optional<std::string> titleForRow(ui::PickerView&, int row, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;
    // ---- content field
    bool shouldChangeCharacters(ui::TextField&, ui::TextRange range, const std::string&) override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    // ---- type sheet
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;

    OptString phoneNum;
    OptString defaultPhoneNum;
    std::weak_ptr<AddFollowToArrayDelegate> delegate;
    std::string type;
    std::string content;
    std::vector<std::string> yearArr, monthArr, dayArr;
    std::weak_ptr<IMCustomPickerView> pickView;
    std::weak_ptr<ui::TableView> mainTab;
    std::shared_ptr<IMActionSheet> typeSheet;

private:
    void dateDidChange(bool yearOrMonth);
    // Fades the picker out (0.5 s after 0.1 s), then removes it.
    void dismissPicker();
    void rebuildDays();
    void turnWheels(bool animated);
    std::string year_, month_, day_;
};
