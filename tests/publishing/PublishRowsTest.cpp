/*
 * Hosts publish rows in a real table inside a test window and compares what each row shows, and
 * writes back, with the record behind it. A test builds records and passes them to `show`, which
 * puts them on a small screen. That screen wraps each record in a list model and hands it to a row
 * cell. From then on the cell and the test share one record object, so typed text can be read
 * straight from the record. Edit events go to a log shared by the rows of a screen.
 */
#include "base/screen/ColorAdditions.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "publishing/rows/JobNormalPublishTableViewCell.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"

#include "tests/support/FreshHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// The title is built from the type, so type 4 gives "标题4" and a row can be told apart by its
// number. `info` and `prompt` stay optional because an absent value and a text such as "null" are
// separate inputs for the row.
std::shared_ptr<JobPublishCellModel> rowsRecord(int64_t type, std::optional<std::string> info,
                                                std::optional<std::string> prompt, bool isEdit = false) {
    auto row = std::make_shared<JobPublishCellModel>();
    row->type = type;
    row->title = "标题" + std::to_string(type);
    row->info = std::move(info);
    row->prompt = std::move(prompt);
    row->isEdit = isEdit;
    return row;
}

// What a form tells the rows' delegate, in order ("begin 9", "return").
class RowsDelegateLog : public JobNormalPublishTableViewCellDelegate {
public:
    void textFieldShouldReturn() override { events.push_back("return"); }
    void textFieldDidEditBegin(int64_t type) override { events.push_back("begin " + std::to_string(type)); }
    std::vector<std::string> events;
};

// A form's list of publish rows, as the forms show them: a row view per record, heights from it.
class RowsHostScreen : public IMBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // An entry may be null; such a row is still shown, with a filler title and no record attached.
    std::vector<std::shared_ptr<JobPublishCellModel>> records;
    std::shared_ptr<ui::TableView> table;
    // One log serves the rows of the screen, so its events keep their order across rows.
    std::shared_ptr<RowsDelegateLog> log = std::make_shared<RowsDelegateLog>();
    // Copied into each cell as it is configured, so it has to be set before the table asks for its
    // rows.
    int fromType = 0;

    void viewDidLoad() override {
        IMBaseViewController::viewDidLoad();
        JobNormalPublishTableViewCell::registerCellClass();
        table = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
        // `shared_from_this` needs a screen already owned by a `shared_ptr`, which holds because
        // `show` creates it with `make_shared`.
        auto self = std::static_pointer_cast<RowsHostScreen>(shared_from_this());
        // The aliasing constructor shares ownership with `self` but points at the data source base
        // inside this object. Multiple inheritance puts that base at its own address, hence the
        // explicit cast; the delegate below is built the same way.
        table->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
        table->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
        table->separatorStyle = ui::TableViewSeparatorStyle::None;
        view()->addSubview(table);
    }
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(records.size()); }
    // The height is worked out from the record alone, before a cell exists. A null record is
    // passed on as a null pointer, and `at` throws if the row lies outside `records`.
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return JobNormalPublishTableViewCell::rowHeightFor(records.at(static_cast<size_t>(path.row)).get());
    }
    // A dequeued cell may still carry another row's state, so the model, `fromType` and delegate
    // are set again on each call. `setCellData` comes last, when the other two are already in
    // place.
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& list, ui::IndexPath path) override {
        const char* id = JobNormalPublishTableViewCell::kIdentifier;
        auto cell = std::dynamic_pointer_cast<JobNormalPublishTableViewCell>(list.dequeueReusableCellWithIdentifier(id));
        if (!cell) cell = std::dynamic_pointer_cast<JobNormalPublishTableViewCell>(JobBaseSelectCell::cellClassNamed(id, id));
        auto data = std::make_shared<JobSimpleListCellModel>();
        const auto& record = records.at(static_cast<size_t>(path.row));
        // For a null record `userData` stays empty, which is how the cell gets a title without a
        // record to show or write to.
        data->title = record ? record->title.value_or("") : "空行";
        if (record) data->userData = record;
        cell->fromType = fromType;
        cell->delegate = log;
        cell->setCellData(data);
        return cell;
    }
};

class PublishRowsTest : public ::testing::Test {
protected:
    // The home directory is renewed before the window and the shared UI state are reset, so each
    // test starts without the files and views of the one before.
    void SetUp() override {
        home_ = freshTestHome("publishing", "rows");
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
    }
    // The shared UI state and the clock outlive a single test, so both are put back here, and the
    // directory is removed last.
    void TearDown() override {
        IMUIUtility::resetForTesting();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }
    // Records and `fromType` are filled in before the screen becomes the window's root, because
    // loading its view creates the table that reads them. The short advance gives the table time
    // to lay out its rows.
    std::shared_ptr<RowsHostScreen> show(std::vector<std::shared_ptr<JobPublishCellModel>> records, int fromType = 0) {
        auto screen = std::make_shared<RowsHostScreen>();
        screen->records = std::move(records);
        screen->fromType = fromType;
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        ui::drive::advance(0.1);
        return screen;
    }
    // Gives null when the table has no cell for the row or the cell is of another class, so
    // callers assert the result before using it. The pointer is not an owning one.
    static JobNormalPublishTableViewCell* rowAt(RowsHostScreen& screen, int row) {
        return dynamic_cast<JobNormalPublishTableViewCell*>(screen.table->cellForRowAtIndexPath({0, row}));
    }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
};

}  // namespace

// Shows 15 records in one table and checks each row against its line of expectations. Type 0 comes
// three times: with a value, with a null word, and in edit mode, where the picker row turns into a
// text field without an icon.
TEST_F(PublishRowsTest, EachTypeShowsItsLook) {
    enum Look { Value, Field };
    struct Case {
        int64_t type;
        bool isEdit;
        std::optional<std::string> info, prompt;
        Look look;
        std::string shown;  // the info label's text, or the field's text
        // Read for `Value` rows alone; the `true` given for `Field` rows is not compared with
        // anything.
        bool dark;          // value colour (else the prompt's grey)
        bool icon, unit, arrow;
        double height;
    };
    // The words "null" and "(null)" count as no value, in the letter cases listed. A `Value` row
    // then shows its prompt in grey, while a `Field` row keeps an empty text and has the prompt as
    // its placeholder: type 8 with "Null" gives the text "" and the placeholder "公司名称".
    const Case cases[] = {
        {0, false, "店长", "请选择职位", Value, "店长", true, true, false, false, 43},
        {0, false, "null", "请选择职位", Value, "请选择职位", false, true, false, false, 43},
        {0, true, "店长", "请填写职位", Field, "店长", true, false, false, false, 43},
        {1, false, "3000-5000元/月", "请选择", Value, "3000-5000元/月", true, false, false, true, 43},
        {2, false, "(null)", "请选择福利", Value, "请选择福利", false, false, false, true, 43},
        {3, false, "负责门店", "请填写", Value, "负责门店", true, false, false, true, 83},
        {4, false, "5", "人数", Field, "5", true, false, true, false, 43},
        {5, false, std::nullopt, "请选择学历", Value, "请选择学历", false, false, false, true, 43},
        {6, false, "NULL", "请选择经验", Value, "请选择经验", false, false, false, true, 43},
        {7, false, "朝阳区", "请选择地点", Value, "朝阳区", true, true, false, false, 43},
        {8, false, "Null", "公司名称", Field, "", true, false, false, false, 43},
        {9, false, "王先生", "联系人", Field, "王先生", true, false, false, false, 43},
        {10, false, "(null)", "电话", Field, "", true, false, false, false, 43},
        {11, false, "餐饮", "请选择类别", Value, "餐饮", true, false, false, true, 43},
        {12, false, "其他", "", Value, "其他", true, false, false, true, 43},
    };
    std::vector<std::shared_ptr<JobPublishCellModel>> records;
    // Records are added in the order of the cases, so one index serves for the case, its record
    // and its table row.
    for (const auto& c : cases) records.push_back(rowsRecord(c.type, c.info, c.prompt, c.isEdit));
    auto screen = show(records);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.isEdit ? " edit" : ""));
        // The table is taller than a few rows, so each one is scrolled into view without animation
        // before its cell is fetched.
        screen->table->scrollToRowAtIndexPath({0, static_cast<int>(i)}, ui::TableViewScrollPosition::Middle, false);
        ui::drive::settle();
        auto* row = rowAt(*screen, static_cast<int>(i));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->titleLabel->text(), records[i]->title.value());
        EXPECT_EQ(row->inputField()->isHidden(), c.look != Field);
        EXPECT_EQ(row->infoLabel()->isHidden(), c.look != Value);
        if (c.look == Field) {
            EXPECT_EQ(row->inputField()->text(), c.shown);
            EXPECT_EQ(row->inputField()->placeholder(), c.prompt.value_or(""));
            // The tag carries the row's type: the field of type 4 has tag 804.
            EXPECT_EQ(row->inputField()->tag(), 800 + c.type);
        } else {
            EXPECT_EQ(row->infoLabel()->text(), c.shown);
            EXPECT_TRUE(ColorAdditions::isEqualToColor(
                row->infoLabel()->textColor(), c.dark ? ColorAdditions::imDarkGrayColor() : ui::Color::white(0.8, 1)));
        }
        EXPECT_EQ(!row->accessoryImage()->isHidden(), c.icon);
        EXPECT_EQ(!row->accessoryLabel()->isHidden(), c.unit);
        if (c.unit) EXPECT_EQ(row->accessoryLabel()->text(), "人");
        EXPECT_EQ(row->accessoryType == ui::TableViewCellAccessoryType::DisclosureIndicator, c.arrow);
        EXPECT_EQ(row->cellHeight(), c.height);
        // The separator starts half a point above the bottom edge, so it moves with the height:
        // 42.5 in a row of 43, 82.5 in the row of 83.
        EXPECT_EQ(row->lineView->frame().y(), c.height - 0.5);
    }
    // The search and location icons are the rows' own pictures.
    screen->table->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
    // The loop ended on the last row, so the first one has to be laid out again before its icon
    // can be compared.
    ui::drive::settle();
    auto* name = rowAt(*screen, 0);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->accessoryImage()->image(), name->searchImage());
    ui::Renderer::saveScreenshotIfRequested(*window, "publishing_rows");
}

TEST_F(PublishRowsTest, RowsWithoutValueOrPromptShowOnlyTheTitle) {
    // Three ways of having nothing to show: null words in both texts, a missing value with an
    // empty prompt, and no record at all. Type 9 normally shows a field, and here that is hidden
    // too, while the separator line stays.
    auto screen = show({rowsRecord(1, "null", "(null)"), rowsRecord(9, std::nullopt, ""), nullptr});
    for (int i = 0; i < 3; ++i) {
        auto* row = rowAt(*screen, i);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->infoLabel()->isHidden());
        EXPECT_TRUE(row->inputField()->isHidden());
        EXPECT_TRUE(row->accessoryImage()->isHidden());
        EXPECT_EQ(row->accessoryType, ui::TableViewCellAccessoryType::None);
        EXPECT_FALSE(row->lineView->isHidden());
    }
}

TEST_F(PublishRowsTest, LongDescriptionStopsAtThreeLines) {
    std::string longText;
    // Twelve characters repeated 40 times make 480, far more than three lines can hold.
    for (int i = 0; i < 40; ++i) longText += "负责门店日常运营与管理，";
    auto screen = show({rowsRecord(3, longText, "请填写"), rowsRecord(3, "一行", "请填写")});
    auto* longRow = rowAt(*screen, 0);
    auto* shortRow = rowAt(*screen, 1);
    ASSERT_TRUE(longRow && shortRow);
    // The height of one line is taken from a one-line title, so the checks below do not depend on
    // the font's exact size.
    double line = shortRow->titleLabel->frame().height();
    EXPECT_EQ(longRow->infoLabel()->numberOfLines(), 3);
    // The label ends one point below three full lines. The row itself keeps the fixed 83 of its
    // type, however long the text is.
    EXPECT_DOUBLE_EQ(longRow->infoLabel()->frame().height(), 3 * line + 1);
    EXPECT_LT(shortRow->infoLabel()->frame().height(), 2 * line);
    EXPECT_EQ(longRow->cellHeight(), 83);
    EXPECT_EQ(longRow->infoLabel()->frame().y(), longRow->titleLabel->frame().y());
}

// The row writes into the same record object the test holds, so each change can be read from
// `contact` at once, without ending the edit.
TEST_F(PublishRowsTest, TypingWritesIntoTheRecordAtEveryChange) {
    auto contact = rowsRecord(9, std::nullopt, "联系人");
    auto people = rowsRecord(4, "3", "人数");
    auto screen = show({contact, people});
    auto* row = rowAt(*screen, 0);
    ASSERT_TRUE(row);
    ui::drive::tap(*row->inputField());
    ui::drive::type(*row->inputField(), "王");
    EXPECT_EQ(contact->info, "王");
    ui::drive::type(*row->inputField(), "先生");
    EXPECT_EQ(contact->info, "王先生");
    // Removes one whole character, not one byte: "王先生" becomes "王先", and the record follows a
    // deletion as it follows typing.
    row->inputField()->deleteBackward();
    EXPECT_EQ(contact->info, "王先");
    // Three changes in one edit give a single start event.
    EXPECT_EQ(screen->log->events, std::vector<std::string>{"begin 9"});

    // Return ends nothing by itself: it tells the form.
    row->inputField()->pressReturn();
    EXPECT_EQ(screen->log->events.back(), "return");
    // The clear button reports the start of editing and empties the record.
    auto* peopleRow = rowAt(*screen, 1);
    ASSERT_TRUE(peopleRow);
    ui::drive::tap(*peopleRow->inputField());
    ui::drive::settle();
    ASSERT_TRUE(peopleRow->inputField()->clearButton());
    EXPECT_TRUE(ui::drive::tap(*peopleRow->inputField()->clearButton()));
    EXPECT_EQ(people->info, "");
    // The first "begin 4" comes from the tap into the field, the second from the clear button.
    EXPECT_EQ(screen->log->events,
              (std::vector<std::string>{"begin 9", "return", "begin 4", "begin 4"}));
}

TEST_F(PublishRowsTest, AReusedRowWritesOnlyIntoItsOwnRecord) {
    auto phone = rowsRecord(10, "138", "电话");
    auto company = rowsRecord(8, "老店", "公司");
    auto screen = show({phone});
    auto* row = rowAt(*screen, 0);
    ASSERT_TRUE(row);
    // The row is handed another record but not laid out again before its old field changes.
    auto data = std::make_shared<JobSimpleListCellModel>();
    data->userData = company;
    // `cellData` is assigned directly instead of through `setCellData`, which leaves the field
    // still belonging to `phone` while the row's data already names `company`.
    row->cellData = data;
    row->inputField()->setText("13900000000");
    // Setting the text and posting the change notification by hand imitates an edit in that
    // in-between state. With field and data in disagreement, neither record takes the number.
    fd::NotificationCenter::defaultCenter().post(ui::TextField::kTextDidChangeNotification, row->inputField().get());
    EXPECT_EQ(company->info, "老店");
    EXPECT_EQ(phone->info, "138");
    // Once laid out for the new record, typing goes there.
    ui::drive::settle();
    // Layout ties the field to `company` and loads its text, so the typed "餐饮" is added to "老店"
    // and gives "老店餐饮".
    row->layoutSubviews();
    ui::drive::tap(*row->inputField());
    ui::drive::type(*row->inputField(), "餐饮");
    EXPECT_EQ(company->info, "老店餐饮");
}

TEST_F(PublishRowsTest, InviteRowsWidenTheField) {
    const double screenWidth = ui::Screen::main().bounds().width();
    auto plain = show({rowsRecord(8, "老店", "公司")});
    auto* row = rowAt(*plain, 0);
    ASSERT_TRUE(row);
    double fieldX = row->inputField()->frame().x();
    EXPECT_DOUBLE_EQ(row->inputField()->frame().maxX(), screenWidth - 30);
    // With `fromType` 1 the left edge stays put and the right margin shrinks from 30 to 5 points,
    // making the field 25 points wider.
    auto wide = show({rowsRecord(8, "老店", "公司")}, 1);
    row = rowAt(*wide, 0);
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->inputField()->frame().x(), fieldX);
    EXPECT_DOUBLE_EQ(row->inputField()->frame().maxX(), screenWidth - 5);
}

TEST(PublishCellModelTest, CopyTakesTheShownFieldsOnly) {
    JobPublishCellModel source;
    source.type = 7;
    source.title = "工作地点";
    source.info = "朝阳区";
    source.info_id = "1|2";
    source.prompt = "请选择";
    // `isEdit`, `lineNumber` and `userData` get values unlike their defaults, so finding the
    // defaults in the copy proves they were left behind.
    source.isEdit = true;
    source.lineNumber = 4;
    source.userData = std::string("place");
    auto copy = JobPublishCellModel::initWithData(source);
    EXPECT_EQ(copy->type, 7);
    EXPECT_EQ(copy->title, "工作地点");
    EXPECT_EQ(copy->info, "朝阳区");
    EXPECT_EQ(copy->info_id, "1|2");
    EXPECT_EQ(copy->prompt, "请选择");
    EXPECT_FALSE(copy->isEdit);
    EXPECT_EQ(copy->lineNumber, 0);
    EXPECT_FALSE(copy->userData.has_value());
}
