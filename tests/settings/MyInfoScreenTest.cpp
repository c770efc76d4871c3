/*
 * Drives the personal information screen through its view hierarchy: rows, text editing, leaving,
 * avatar picking, browsing and the address chooser. Most tests push the screen onto the fixture's
 * stack, act by taps and typing, advance the clock past the animations, then compare the cells
 * with the dictionary that the screen shares with its view. Avatar tests also read back the file,
 * which is written in the background and must be waited for. One test uses the view without its
 * screen, with a recording delegate in its place.
 */
#include "settings/myinfo/IMMyInfoTableViewCellOfLabelAndTextField.h"
#include "settings/myinfo/IMMyInfoTableViewCellOfLabelsAndButton.h"
#include "settings/myinfo/IMMyInfoViewController.h"
#include "settings/myinfo/IMMyInformationView.h"

#include "photos/ImagePickerController.h"
#include "photos/PhotoLibrary.h"
#include "pictures/PhotoBrowserViewController.h"
#include "render/Renderer.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "widgets/sheet/IMActionSheet.h"

#include "tests/settings/SettingsPeerFixture.h"
#include "tests/support/SettledStack.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class MyInfoScreenTest : public SettingsPeerTest {
protected:
    // The base comes first because it creates the fresh home. The camera simulator and the photo
    // library are shared by the process, so settings left by an earlier test are cleared here.
    void SetUp() override {
        SettingsPeerTest::SetUp();
        photos::CameraSimulator::resetForTesting();
        photos::PhotoLibrary::shared().resetForTesting();
    }
    // Pending avatar writes must end before the base TearDown deletes the home folder they write
    // to. The camera is reset too, since one test switches it off.
    void TearDown() override {
        IMMyInfoViewController::waitForAvatarWrites();
        photos::CameraSimulator::resetForTesting();
        SettingsPeerTest::TearDown();
    }
    // Each call creates a new screen, so a test can open a second one after the first has been
    // left.
    std::shared_ptr<IMMyInfoViewController> open() {
        auto screen = std::make_shared<IMMyInfoViewController>();
        // A push while the stack still moves (a pop at the alert's end) would be dropped.
        EXPECT_TRUE(settled::push(*nav, screen));
        ui::drive::advance(0.5);
        return screen;
    }
    static ui::TableView& table(IMMyInfoViewController& screen) { return *screen.myInformationView->myInformationTable; }
    // Gives null when the row has no cell or the cell is of another class, so callers assert the
    // result before using it.
    static IMMyInfoTableViewCellOfLabelAndTextField* textRow(IMMyInfoViewController& screen, int row) {
        return dynamic_cast<IMMyInfoTableViewCellOfLabelAndTextField*>(table(screen).cellForRowAtIndexPath({0, row}));
    }
    static IMMyInfoTableViewCellOfLabelsAndButton* avatarRow(IMMyInfoViewController& screen) {
        return dynamic_cast<IMMyInfoTableViewCellOfLabelsAndButton*>(table(screen).cellForRowAtIndexPath({0, 0}));
    }
    // Reads the picture from the view's dictionary rather than from the button, so tests can check
    // the stored value and the shown one against each other.
    static std::shared_ptr<ui::Image> avatar(IMMyInfoViewController& screen) {
        return myInfoImage(*screen.myInformationView->myInfoDataDic, "头像");
    }
    // Row 0, then a button of the sheet.
    void chooseFromSheet(IMMyInfoViewController& screen, const std::string& button) {
        ASSERT_TRUE(ui::drive::selectRow(table(screen), {0, 0}));
        ui::drive::advance(0.5);
        auto* sheet = ui::drive::find<IMActionSheet>(*window);
        ASSERT_TRUE(sheet);
        // Looks the button up by its title, so the tests don't depend on the order of the sheet's
        // buttons. A title that is not found leaves the index at numberOfButtons().
        int index = 0;
        while (index < sheet->numberOfButtons() && sheet->buttonTitleAtIndex(index) != button) ++index;
        // The index is reused as a row of the sheet's table, so it has to lie among the
        // destructive and other buttons. A failed ASSERT returns from this helper only, not from
        // the test that called it.
        ASSERT_LT(index, sheet->numberOfDesAndOtherButtons()) << button;
        ASSERT_TRUE(ui::drive::selectRow(*sheet->tableView, {0, index}));
        ui::drive::advance(0.5);
    }
    // Puts a one-colour PNG into the library's saved photos folder. The file name without its
    // extension is what the album test later finds as the accessibility label. At scale 1, the
    // given width and height are also the pixel size.
    static void addSavedPhoto(const std::string& name, int width, int height) {
        fs::path folder = fs::path(photos::PhotoLibrary::shared().root()) / photos::PhotoLibrary::kSavedPhotosName;
        fs::create_directories(folder);
        auto png = ui::Image::filled({double(width), double(height)}, 1, ui::Color::rgba(0.2, 0.6, 0.3))->pngData();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the picker can read the whole file.
        std::ofstream(folder / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    // Waits for background writes before opening the file, otherwise it could read an old or
    // half-written picture. A missing file reads as no bytes and gives null.
    static std::shared_ptr<ui::Image> writtenAvatar() {
        IMMyInfoViewController::waitForAvatarWrites();
        std::ifstream in(IMMyInfoViewController::avatarPath(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.empty() ? nullptr : ui::Image::fromData(bytes);
    }
};

TEST_F(MyInfoScreenTest, RowsShowTheValues) {
    auto screen = open();
    EXPECT_EQ(screen->title(), "我的资料");
    ASSERT_EQ(screen->myInfoTitle.size(), 6u);
    EXPECT_EQ(screen->myInformationView->myInfoDataDic, screen->myInfoDataDic) << "one dictionary for both";
    auto& rows = table(*screen);
    ASSERT_EQ(rows.numberOfRowsInSection(0), 6);
    ui::Renderer::saveScreenshotIfRequested(*window, "my-information");
    EXPECT_TRUE(ui::drive::isVisible(*screen->myInformationView->saveButton));
    // visibleRect() giving the full 260 by 40 shows that the button is not clipped by anything
    // around it.
    EXPECT_EQ(ui::drive::visibleRect(*screen->myInformationView->saveButton).size, (ui::Size{260, 40}));

    auto* head = avatarRow(*screen);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->frame().height(), 100);
    EXPECT_EQ(head->labelOfCell->text(), "头像");
    EXPECT_EQ(head->detailLabelOfCell->text(), "头像将显示在你所发布的帖子中");
    EXPECT_EQ(head->buttonOfCell->backgroundImage(ui::StateNormal), screen->myPortraitImage);
    EXPECT_EQ(head->buttonOfCell->frame().size, (ui::Size{75, 75}));
    EXPECT_EQ(head->accessoryType, ui::TableViewCellAccessoryType::DisclosureIndicator);

    struct Text {
        int row;
        const char* title;
        ui::KeyboardType keyboard;
    };
    for (const Text& t : {Text{1, "姓名", ui::KeyboardType::Default}, Text{2, "电话", ui::KeyboardType::NumberPad},
                          Text{3, "公司名称", ui::KeyboardType::Default}}) {
        auto* cell = textRow(*screen, t.row);
        ASSERT_TRUE(cell) << t.title;
        EXPECT_EQ(cell->frame().height(), 50);
        EXPECT_EQ(cell->labelOfCell->text(), t.title);
        const auto& field = *cell->textFieldOfCell;
        // The title doubles as the dictionary key, so the same string is used to check the label
        // and to look up the value.
        EXPECT_EQ(field.text(), myInfoText(*screen->myInfoDataDic, t.title)) << t.title;
        EXPECT_FALSE(field.text().empty()) << t.title;
        EXPECT_EQ(field.keyboardType(), t.keyboard) << t.title;
        // The tag carries the row number, which ties a text field back to its row.
        EXPECT_EQ(field.tag(), t.row);
        EXPECT_EQ(field.textAlignment(), ui::TextAlignment::Right);
        EXPECT_EQ(field.returnKeyType(), ui::ReturnKeyType::Done);
        EXPECT_EQ(cell->selectionStyle, ui::TableViewCellSelectionStyle::None);
    }
    auto* address = rows.cellForRowAtIndexPath({0, 4});
    ASSERT_TRUE(address);
    EXPECT_EQ(address->textLabel().text(), "公司地址");
    EXPECT_EQ(address->detailTextLabel().text(), screen->myCompanyAddress);
    auto* port = rows.cellForRowAtIndexPath({0, 5});
    ASSERT_TRUE(port);
    EXPECT_EQ(port->textLabel().text(), "端口开通情况");
    EXPECT_EQ(port->detailTextLabel().text(), "");
}

TEST_F(MyInfoScreenTest, EditingMovesTheTableAndKeepsTheText) {
    // Counted before the screen opens, so the comparison at the end covers opening, editing and
    // leaving.
    const size_t sent = http.requests().size();
    auto screen = open();
    auto& rows = table(*screen);
    // The resting frame is the reference for both checks: how far the table moves during editing,
    // and that it returns exactly afterwards.
    const ui::Rect rest = rows.frame();
    struct Field {
        int row;
        double up;
    };
    // `up` is the distance the table rises while the field is edited. Rows 1 and 2 stay in place,
    // and row 3 lifts the table by 30.
    for (const Field& f : {Field{1, 0}, Field{2, 0}, Field{3, 30}}) {
        auto* cell = textRow(*screen, f.row);
        ASSERT_TRUE(cell);
        auto& field = *cell->textFieldOfCell;
        ASSERT_TRUE(field.becomeFirstResponder());
        EXPECT_EQ(rows.frame().y(), rest.y() - f.up) << "row " << f.row;
        // Clears the old value first, because typing adds to the text already in the field. Row 3
        // then ends up as exactly "新值3".
        field.setText("");
        ui::drive::type(field, "新值" + std::to_string(f.row));
        field.pressReturn();
        EXPECT_FALSE(field.isEditing()) << "the return key ends editing";
        EXPECT_EQ(rows.frame(), rest);
        // The row number indexes myInfoTitle to get the key: row 3 reads "公司名称". The value must
        // have reached the dictionary once the return key ended editing.
        EXPECT_EQ(myInfoText(*screen->myInfoDataDic, screen->myInfoTitle[size_t(f.row)]), "新值" + std::to_string(f.row));
    }

    // Leaving with "取消" keeps the edits in the screen's dictionary until it goes.
    auto dictionary = screen->myInfoDataDic;
    screen->backAction();
    ASSERT_TRUE(ui::drive::findByText(*window, "是否保存修改内容?"));
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    ui::drive::advance(0.5);
    EXPECT_NE(top(), screen);
    // Compares pointers: leaving must not swap the dictionary for a new one, and the next line
    // checks that the edit is still in it.
    EXPECT_EQ(screen->myInfoDataDic, dictionary);
    EXPECT_EQ(myInfoText(*screen->myInfoDataDic, "姓名"), "新值1");
    EXPECT_EQ(http.requests().size(), sent) << "nothing is sent";
}

TEST_F(MyInfoScreenTest, BackButtonAsksAndSaveLeavesAtOnce) {
    auto screen = open();
    auto item = screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(item && item->customView);
    auto* back = dynamic_cast<ui::Button*>(item->customView.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame().size, (ui::Size{50, 30}));
    // This way out raises the question, and the screen leaves only after an alert button is
    // tapped. The save button further down leaves with no alert.
    ASSERT_TRUE(ui::drive::tap(*back));
    ASSERT_TRUE(ui::drive::tapAlertButton("保存"));
    ui::drive::advance(0.5);
    EXPECT_NE(top(), screen);

    auto again = open();
    ASSERT_TRUE(ui::drive::tap(*again->myInformationView->saveButton));
    ui::drive::advance(0.5);
    EXPECT_NE(top(), again);
    EXPECT_FALSE(ui::drive::findByText(*window, "是否保存修改内容?")) << "no question";
    // The home folder is new for each test, so a file at this path could only come from this
    // test's two saves.
    EXPECT_FALSE(fs::exists(IMMyInfoViewController::avatarPath())) << "nothing stored without a picked avatar";
}

TEST_F(MyInfoScreenTest, AvatarFromCameraAndAlbumIsShownAndWritten) {
    auto screen = open();
    // The picture is deliberately not square. Editing crops it to its shorter side, so 120 by 80
    // comes back as 80 by 80, and the 60 by 90 album photo below becomes 60 by 60.
    photos::CameraSimulator::setNextPicture(ui::Image::filled({120, 80}, 1, ui::Color::red()));
    chooseFromSheet(*screen, "拍照");
    auto* camera = dynamic_cast<photos::ImagePickerController*>(screen->presentedViewController());
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->sourceType, photos::ImagePickerSourceType::Camera);
    EXPECT_TRUE(camera->allowsEditing);
    // The sheet's button has the same text, but the sheet has been dealt with by now and the
    // picker is presented, so this tap takes the picture.
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "拍照")));
    ui::drive::advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_TRUE(avatar(*screen));
    EXPECT_EQ(avatar(*screen)->size(), (ui::Size{80, 80})) << "the edited picture";
    // The same image object has to be in three places: the screen's portrait, the dictionary and
    // the avatar button's background.
    EXPECT_EQ(screen->myPortraitImage, avatar(*screen));
    EXPECT_EQ(avatarRow(*screen)->buttonOfCell->backgroundImage(ui::StateNormal), avatar(*screen));
    auto written = writtenAvatar();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), (ui::Size{80, 80}));

    // The album: the saved photos; a pick replaces the file.
    addSavedPhoto("P1", 60, 90);
    chooseFromSheet(*screen, "从相册选择");
    auto* album = dynamic_cast<photos::ImagePickerController*>(screen->presentedViewController());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->sourceType, photos::ImagePickerSourceType::SavedPhotosAlbum);
    auto* asset = ui::drive::findByAccessibilityLabel(*window, "P1");
    ASSERT_TRUE(asset);
    ASSERT_TRUE(ui::drive::tap(*asset));
    ui::drive::advance(1);
    EXPECT_EQ(avatar(*screen)->size(), (ui::Size{60, 60}));
    // The new size, 60 instead of 80, proves that the second pick replaced the file rather than
    // leaving the first one there.
    written = writtenAvatar();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), (ui::Size{60, 60}));

    // A cancelled picker goes away and changes nothing.
    chooseFromSheet(*screen, "从相册选择");
    ASSERT_TRUE(screen->presentedViewController());
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "取消")));
    ui::drive::advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    // Still the album picture from before, so cancelling did not touch the dictionary.
    EXPECT_EQ(avatar(*screen)->size(), (ui::Size{60, 60}));

    // Without a camera "拍照" does nothing.
    photos::CameraSimulator::setAvailable(false);
    chooseFromSheet(*screen, "拍照");
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(MyInfoScreenTest, AvatarIsBrowsedAlone) {
    auto screen = open();
    ASSERT_TRUE(ui::drive::tap(*avatarRow(*screen)->buttonOfCell));
    ui::drive::advance(1);
    // presentedViewController() gives a plain pointer. Going through shared_from_this() takes
    // shared ownership for the checks below, and the condition avoids calling it on null.
    auto browser = std::dynamic_pointer_cast<PhotoBrowserViewController>(
        screen->presentedViewController() ? screen->presentedViewController()->shared_from_this() : nullptr);
    ASSERT_TRUE(browser);
    ASSERT_EQ(browser->photos().size(), 1u);
    // An identity check: the browser shows the dictionary's own image, not a copy of it.
    EXPECT_EQ(browser->photos()[0]->photo, avatar(*screen));
    EXPECT_EQ(browser->currentPhotoIndex(), 0u);
    EXPECT_TRUE(browser->hideDelBtn);
    EXPECT_TRUE(browser->hideEditBtn);
}

TEST_F(MyInfoScreenTest, AddressRowOpensTheChooserAndKeepsItsText) {
    auto screen = open();
    ASSERT_TRUE(ui::drive::selectRow(table(*screen), {0, 4}));
    ui::drive::advance(1);
    EXPECT_EQ(top()->typeName(), "IMPubChooseWorkPlaceViewController");
    nav->popViewController(false);
    ui::drive::advance(0.5);
    EXPECT_EQ(top(), screen);
    // The row must not stay highlighted after coming back from the chooser.
    EXPECT_FALSE(table(*screen).indexPathForSelectedRow());
    EXPECT_EQ(table(*screen).cellForRowAtIndexPath({0, 4})->detailTextLabel().text(), screen->myCompanyAddress);
}

TEST_F(MyInfoScreenTest, RowTapsTellTheDelegate) {
    // Notes each delegate call by a short name in order of arrival, so a test can check both which
    // calls came and that there were no others.
    struct Recorder : IMMyInformationViewDelegate {
        std::vector<std::string> told;
        void imMyInformationViewDelegatePortraithandle() override { told.push_back("portrait"); }
        void imMyInformationViewDelegateSelectMyAddress() override { told.push_back("address"); }
        void imMyInformationViewDelegateServiceBusinessCircles() override { told.push_back("circles"); }
        void imMyInformationViewDelegateReviewPortState() override { told.push_back("port"); }
        void imMyInformationViewDelegateBrowsePhoto() override { told.push_back("browse"); }
        void imMyInformationViewDelegateSaveMyInfoData() override { told.push_back("save"); }
    };
    // An empty `told` means that tapping the row must not reach the delegate.
    struct Case {
        std::vector<std::string> titles;
        int row;
        const char* told;
    };
    const std::vector<std::string> standard = {"头像", "姓名", "电话", "公司名称", "公司地址", "端口开通情况"};
    const std::vector<std::string> circles = {"头像", "姓名", "电话", "公司名称", "公司地址", "服务商圈", "端口开通情况"};
    // Row 5 means the port in the standard list but the circles in the longer one, where the port
    // moves to row 6. Together these cases show that a tap is resolved by the row's title and not
    // by a fixed number.
    const Case cases[] = {
        {standard, 0, "portrait"}, {standard, 1, ""},        {standard, 2, ""},     {standard, 3, ""},
        {standard, 4, "address"},  {standard, 5, "port"},    {circles, 5, "circles"}, {circles, 6, "port"},
    };
    auto host = std::make_shared<ui::ViewController>();
    nav->pushViewController(host, false);
    ui::drive::advance(0.5);
    for (const auto& c : cases) {
        // A new recorder and view for each case, so no call from an earlier tap is counted.
        auto recorder = std::make_shared<Recorder>();
        auto view = IMMyInformationView::initWithFrame({0, 0, 320, 480});
        view->myInfoTitle = c.titles;
        view->myInfoDataDic = std::make_shared<IMMyInfoDictionary>();
        view->myInformationViewDelegate = recorder;
        host->view()->addSubview(view);
        // The titles and the dictionary are set after the view is created, so the table has to be
        // reloaded before a row can be tapped.
        view->myInformationTable->reloadData();
        ASSERT_TRUE(ui::drive::selectRow(*view->myInformationTable, {0, c.row})) << c.row;
        EXPECT_EQ(recorder->told, std::string(c.told).empty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{c.told})
            << c.titles[size_t(c.row)];
        EXPECT_FALSE(view->myInformationTable->indexPathForSelectedRow());
        // Takes the view off the host so that the next case's view is not stacked on top of it.
        view->removeFromSuperview();
    }
    // The avatar's button browses, the save button saves.
    auto recorder = std::make_shared<Recorder>();
    auto view = IMMyInformationView::initWithFrame({0, 0, 320, 480});
    view->myInfoTitle = standard;
    view->myInfoDataDic = std::make_shared<IMMyInfoDictionary>();
    view->myInformationViewDelegate = recorder;
    host->view()->addSubview(view);
    view->myInformationTable->reloadData();
    // Gives the table time to build its cells, as the avatar cell is looked up next.
    ui::drive::advance(0.1);
    // The view holds this cell weakly, so lock() gives null if the cell does not exist.
    auto cell = view->avatarCell.lock();
    ASSERT_TRUE(cell);
    ASSERT_TRUE(ui::drive::tap(*cell->buttonOfCell));
    ASSERT_TRUE(ui::drive::tap(*view->saveButton));
    EXPECT_EQ(recorder->told, (std::vector<std::string>{"browse", "save"}));
    // The button sits 70 above the bottom edge with 30 on each side: at height 480 its y is 410,
    // and its width is 320 - 60 = 260. At height 400 below, y becomes 330.
    EXPECT_EQ(view->saveButton->frame(), (ui::Rect{30, 480 - 70, 260, 40}));
    // A new size moves the button and the table with it.
    view->setFrame({0, 0, 320, 400});
    // Forces the layout now, so the frames can be read without advancing the clock.
    view->layoutIfNeeded();
    EXPECT_EQ(view->saveButton->frame(), (ui::Rect{30, 400 - 70, 260, 40}));
    EXPECT_EQ(view->myInformationTable->frame(), (ui::Rect{0, 0, 320, 400}));
}
