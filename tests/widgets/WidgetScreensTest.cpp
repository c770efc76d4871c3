// One screen per widget family, checked for what a person sees there and drawn to PNG when
// TESSEL_SCREENSHOT_DIR is set, and the close-all notification over every overlay at once.
#include "TempHome.h"
#include "WidgetTest.h"

#include "foundation/NotificationCenter.h"
#include "foundation/TimeZone.h"
#include "base/screen/ColorAdditions.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/TextLayer.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"
#include "widgets/avatar/IMUserHeaderView.h"
#include "widgets/badge/IMBadgeView.h"
#include "widgets/buttons/IMButtons.h"
#include "widgets/checkbox/IMRadioButton.h"
#include "widgets/hintfield/IMHintTextField.h"
#include "widgets/labelbutton/IMLabelViewButton.h"
#include "widgets/layout/Group.h"
#include "widgets/layout/HBox.h"
#include "widgets/layout/LayoutElement.h"
#include "widgets/layout/VBox.h"
#include "widgets/menu/IMPullDownMenu.h"
#include "widgets/picker/IMDateSelectView.h"
#include "widgets/picker/IMPickerView2.h"
#include "widgets/placeholder/JobNoDataView.h"
#include "widgets/popup/IMPopupView.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"
#include "widgets/segment/IMSegmentView.h"
#include "widgets/sheet/IMActionSheet.h"
#include "widgets/sheet/IMActionSheet2.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

namespace {

// The controller serves its own table: it supplies the rows and, through its base class, reacts to
// the scrolling that drives the refresh header and the footer.
class CandidateList : public IMBasePullToRefreshViewController, public ui::TableViewDataSource {
public:
    std::shared_ptr<ui::TableView> table;
    void viewDidLoad() override {
        IMBasePullToRefreshViewController::viewDidLoad();
        setTitle("候选人");
        table = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
        // shared_from_this() needs the controller to be owned by a shared_ptr already, which is
        // why the test builds it with make_shared.
        auto self = std::dynamic_pointer_cast<CandidateList>(shared_from_this());
        // An aliasing shared_ptr: it points at the data source base of this object but shares the
        // controller's own reference count, so no second owner is created. The delegate below is
        // passed the same way.
        table->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
        table->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
        view()->addSubview(table);
        table->reloadData();
        createRefreshTableHeader(*table);
        setMoreLoadTableFooter(*table);
    }
    int numberOfRowsInSection(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("c");
        if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "c");
        // Reused cells still carry their old text, so it is set on each call; p.row + 1 makes the
        // captions start at 1.
        cell->textLabel().setText("候选人 " + std::to_string(p.row + 1) + " · Java 开发");
        return cell;
    }
};

// Covers the window with a light grey view and returns it, so a test can place its widgets on top.
std::shared_ptr<ui::View> background(ui::Window& w) {
    auto v = ui::make<ui::View>(w.bounds());
    v->setBackgroundColor(ui::Color::white(0.94));
    w.addSubview(v);
    return v;
}

std::shared_ptr<ui::Label> caption(ui::View& into, const std::string& text, double y) {
    auto l = ui::make<ui::Label>(ui::Rect(15, y, 290, 20));
    l->setText(text);
    l->setFont(ui::Font::systemFont(12));
    l->setTextColor(ui::Color::gray());
    into.addSubview(l);
    return l;
}

// Builds one filter column. The "不限" text adds an entry ahead of the listed ones, as
// FilterMenuOpen checks.
std::shared_ptr<IMPullDownMenuItem> menuColumn(const std::string& title, std::vector<std::string> entries) {
    auto item = std::make_shared<IMPullDownMenuItem>();
    item->title = title;
    item->unlimitedBtnText = "不限";
    item->listItemArray = std::move(entries);
    return item;
}

// Where the visible view showing exactly `text` stands in the window (a failure and an empty
// rectangle when none shows).
ui::Rect shownAt(ui::View& root, const std::string& text) {
    // The search may also return views that are hidden, so the first visible one is taken.
    for (ui::View* v : ui::drive::findAllByText(root, text))
        if (ui::drive::isVisible(*v)) return ui::drive::frameInWindow(*v);
    // Records the failure without stopping the test; the caller carries on with the empty
    // rectangle.
    ADD_FAILURE() << "\"" << text << "\" does not show";
    return {};
}

// Searches as shownAt does but records no failure, so it is the one to use for checking that a
// text is absent.
bool shows(ui::View& root, const std::string& text) {
    for (ui::View* v : ui::drive::findAllByText(root, text))
        if (ui::drive::isVisible(*v)) return true;
    return false;
}

// The texts show one below the other, in this order.
void expectTopToBottom(ui::View& root, std::initializer_list<const char*> texts) {
    // Starts below zero so that a first text at y = 0 passes. The comparison is strict, so two
    // texts on the same line fail; pass just one text per line.
    double above = -1;
    for (const char* t : texts) {
        ui::Rect at = shownAt(root, t);
        EXPECT_GT(at.y(), above) << t;
        above = at.y();
    }
}

// Tests the view that carries the text itself, not its parents, so the type asked for decides
// whether a button or a label is found. Callers must check for null before using the result.
template <class T>
T* shownAs(ui::View& root, const std::string& text) {
    for (ui::View* v : ui::drive::findAllByText(root, text))
        if (auto* t = dynamic_cast<T*>(v); t && ui::drive::isVisible(*v)) return t;
    return nullptr;
}

// The table cell a shown text sits in.
ui::TableViewCell* cellOf(ui::View& root, const std::string& text) {
    // Walks up from each match to the nearest cell. Visibility is not considered here, and null
    // means that none of the matches sits in a cell.
    for (ui::View* v : ui::drive::findAllByText(root, text))
        for (ui::View* up = v; up; up = up->superview())
            if (auto* cell = dynamic_cast<ui::TableViewCell*>(up)) return cell;
    return nullptr;
}

}  // namespace

class WidgetScreensTest : public WidgetTest {
protected:
    void shot(const std::string& name) {
        // Settles the screen even when no picture is asked for, so the checks after a shot see the
        // same state either way.
        ui::drive::settle();
        ui::Renderer::saveScreenshotIfRequested(*window, name);
    }
    // A member of the fixture, so the folder lasts through TearDown() and goes with the test
    // object.
    TempHome home;
};

TEST_F(WidgetScreensTest, PullToRefreshList) {
    auto root = std::make_shared<IMBaseViewController>();
    auto nav = std::make_shared<ui::NavigationController>(root);
    window->setRootViewController(nav);
    auto list = std::make_shared<CandidateList>();
    nav->pushViewController(list, false);
    ui::drive::settle();
    list->table->setFrame(ui::Rect(0, 0, 320, 568 - 64));  // the part of the screen under the bar
    // The footer was placed in viewDidLoad(), before the table got this height, so it is set again
    // to match the new frame.
    list->setMoreLoadTableFooter(*list->table);
    // Pulling down by 150 and letting go is enough to start a refresh, which shows as the header's
    // Loading state.
    ASSERT_TRUE(ui::drive::drag(*list->table, {0, 150}));
    ui::drive::advance(0.5);
    EXPECT_EQ(list->refreshHeaderView->state(), HyloRefreshView::Loading);
    shot("widgets-refresh-loading");
    ui::drive::settle();
    auto* t = list->table.get();
    // Scrolled to its end first, so that moving further up pulls on the footer instead of
    // scrolling rows.
    t->setContentOffset({0, t->maximumOffset().y});
    ui::Window* w = ui::drive::keyWindow();
    // The gesture is spelled out because the finger must still be down when the state is read:
    // Pulling is the state before release. It travels from 450 to 250, 200 points in two steps.
    w->touchDown({160, 450});
    w->touchMove({160, 350});
    w->touchMove({160, 250});
    EXPECT_EQ(list->moreLoadFooterView->state(), HyloRefreshView::Pulling);
    shot("widgets-refresh-footer-pulling");
    // Lifted after the check and the picture, to end the gesture that was begun above.
    w->touchUp({160, 250});
}

TEST_F(WidgetScreensTest, Sheets) {
    background(*window);
    auto sheet = ui::make<IMActionSheet>("选择图片来源", std::weak_ptr<IMActionSheetDelegate>(), "取消", "删除照片",
                                         std::vector<std::string>{"拍照", "从相册选择"});
    // No parent view is given; the sheet still has to appear in the window, which the checks below
    // search.
    sheet->showInView(nullptr);
    ui::drive::advance(0.2);
    shot("widgets-action-sheet");
    // The title, the destructive button in red, the others, then "取消" at the screen's foot.
    expectTopToBottom(*window, {"选择图片来源", "删除照片", "拍照", "从相册选择", "取消"});
    auto* cancel = shownAs<ui::Button>(*window, "取消");
    ASSERT_TRUE(cancel);
    // 568 is the height of the window and 320 its width, so the cancel button fills the foot from
    // side to side.
    EXPECT_EQ(ui::drive::frameInWindow(*cancel).maxY(), 568);
    EXPECT_EQ(ui::drive::frameInWindow(*cancel).width(), 320);
    auto* destructive = shownAs<ui::Label>(*window, "删除照片");
    ASSERT_TRUE(destructive);
    EXPECT_EQ(destructive->textColor(), ColorAdditions::colorWithStringColorAlpha("#FF0000", 1));
    // Closed without animation, so the first sheet is out of the way before the second one opens.
    sheet->dismissWithClickedButtonIndexAnimated(0, false);
    auto sheet2 = ui::make<IMActionSheet2>("推广天数", std::weak_ptr<IMActionSheet2Delegate>(), "取消", std::nullopt);
    sheet2->addButtonWithTitleSubTitle("3天", "¥30，每天曝光约 500 次");
    sheet2->addButtonWithTitleSubTitle("7天", "¥60，省 14%");
    // An empty subtitle gives a row with its title alone.
    sheet2->addButtonWithTitleSubTitle("删除", "");
    sheet2->bRadioBoxMode = true;
    // Counted from 0, so this picks the second row, "7天", which radio mode shows in orange.
    sheet2->selectedIndex = 1;
    sheet2->showInView(nullptr);
    ui::drive::advance(0.2);
    shot("widgets-action-sheet2");
    EXPECT_FALSE(shows(*window, "选择图片来源")) << "the first sheet has gone";
    expectTopToBottom(*window, {"推广天数", "3天", "¥30，每天曝光约 500 次", "7天", "¥60，省 14%", "删除", "取消"});
    // Each subtitle sits in its title's row, under it.
    EXPECT_EQ(cellOf(*window, "3天"), cellOf(*window, "¥30，每天曝光约 500 次"));
    EXPECT_EQ(cellOf(*window, "7天"), cellOf(*window, "¥60，省 14%"));
    // The chosen day count in orange, the others and "删除" in dark grey.
    auto colour = [&](const char* text) {
        auto* label = shownAs<ui::Label>(*window, text);
        // A text that is not showing gives the clear colour, so the comparison fails instead of a
        // null label being used.
        return label ? label->textColor() : ui::Color::clear();
    };
    EXPECT_EQ(colour("7天"), ColorAdditions::imQvOrangeColor());
    EXPECT_EQ(colour("3天"), ColorAdditions::imDarkGrayColor());
    EXPECT_EQ(colour("删除"), ColorAdditions::imDarkGrayColor());
    auto* cancel2 = shownAs<ui::Button>(*window, "取消");
    ASSERT_TRUE(cancel2);
    EXPECT_EQ(ui::drive::frameInWindow(*cancel2).maxY(), 568);
}

TEST_F(WidgetScreensTest, PopupWithSimpleList) {
    background(*window);
    JobSimpleListViewController::Rows rows;
    for (const char* t : {"互联网/IT", "金融", "教育培训", "房地产", "医疗健康"}) {
        auto r = std::make_shared<JobSimpleListCellModel>();
        r->title = t;
        // Wrapped in std::string so the characters are compared; two const char pointers would be
        // compared by address.
        r->isSelected = std::string(t) == "金融";
        rows.push_back(r);
    }
    auto chooser = std::make_shared<JobSimpleListViewController>(rows, std::any{});
    chooser->setTitle("所属行业");
    chooser->setCellIndentifier("JobSingleSelectCell");
    // No title and a height of 0 are passed. The bar then shows the chooser's own title, and the
    // popup is as tall as its rows need, as the checks below confirm.
    auto popup = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
    chooser->popUpViewController();
    popup->addFinishBtnTargetAction("完成", [] {});
    ui::drive::advance(0.2);
    shot("widgets-popup-simple-list");
    // The bar with the title and "完成" at its right, the rows below it down to the screen's foot,
    // "金融" checked.
    ui::Rect title = shownAt(*window, "所属行业");
    auto* done = shownAs<ui::Button>(*window, "完成");
    ASSERT_TRUE(done);
    EXPECT_EQ(ui::drive::frameInWindow(*done).maxX(), 320);
    // The same y as the title means that both stand in the one bar.
    EXPECT_EQ(ui::drive::frameInWindow(*done).y(), title.y());
    expectTopToBottom(*window, {"所属行业", "互联网/IT", "金融", "教育培训", "房地产", "医疗健康"});
    // The last row ends exactly at the window's foot, so no row is cut off and no gap is left
    // under the list.
    EXPECT_EQ(ui::drive::frameInWindow(*cellOf(*window, "医疗健康")).maxY(), 568);
    for (const char* row : {"互联网/IT", "金融", "教育培训", "房地产", "医疗健康"}) {
        auto* cell = cellOf(*window, row);
        ASSERT_TRUE(cell) << row;
        // Compares both ways: "金融" must have the check mark and the other four rows must not.
        EXPECT_EQ(cell->accessoryType == ui::TableViewCellAccessoryType::Checkmark, std::string(row) == "金融") << row;
    }
}

TEST_F(WidgetScreensTest, PickerSheets) {
    background(*window);
    // Fixes the day the wheels show. The moment below is 22:13 on 21 September in China, but
    // already the 22nd in a zone two hours further east.
    fd::TimeZone::setDevice(fd::TimeZone::china());
    auto date = ui::make<IMDateSelectView>();
    date->showDeteSelect(1'790'000'000.0);
    ui::drive::advance(0.2);
    shot("widgets-date-sheet");
    // The wheels on the given day, "取消" at the left and "确定" at the right under them, on screen.
    auto expectSheet = [&](ui::View& wheels) {
        // visibleRect is the part really on screen, so a size equal to the frame's means that
        // nothing of the wheels is cut off.
        ui::Rect shown = ui::drive::visibleRect(wheels);
        EXPECT_EQ(shown.size, wheels.frame().size) << "the wheels show whole";
        ui::Rect cancel = shownAt(*window, "取消"), sure = shownAt(*window, "确定");
        EXPECT_GT(cancel.y(), shown.maxY());
        EXPECT_EQ(cancel.y(), sure.y());
        // 160 is the middle of the 320 wide window: one button lies wholly in each half.
        EXPECT_LT(cancel.maxX(), 160);
        EXPECT_GT(sure.x(), 160);
        EXPECT_LE(sure.maxY(), 568);
    };
    auto* day = ui::drive::find<ui::DatePicker>(*window);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->date(), 1'790'000'000.0);
    EXPECT_EQ(day->displayedText(), "2026年09月21日");
    expectSheet(*day);
    // Closes the date sheet before the second picker opens, since both have "取消" and "确定" buttons
    // that shownAt would find.
    date->cancelHander();
    ui::drive::advance(0.2);
    EXPECT_EQ(ui::drive::find<ui::DatePicker>(*window), nullptr);
    auto items = ui::make<IMPickerView2>(fd::Value::array({"1天", "3天", "7天", "15天", "30天"}), std::nullopt);
    items->showPickerWithDefaultShow("7天");
    ui::drive::advance(1);
    shot("widgets-item-sheet");
    auto* wheel = ui::drive::find<ui::PickerView>(*window);
    ASSERT_TRUE(wheel);
    // Rows count from 0, so the third entry, "7天", is row 2.
    EXPECT_EQ(wheel->selectedRowInComponent(0), 2) << "\"7天\" is shown";
    expectSheet(*wheel);
    // The device zone is shared state; nullopt takes the override away for the tests that follow.
    fd::TimeZone::setDevice(std::nullopt);
}

TEST_F(WidgetScreensTest, FilterMenuOpen) {
    auto screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    screen->view()->setBackgroundColor(ui::Color::white(0.94));
    ui::drive::settle();
    // The menu gets a plain pointer to the screen, which the local shared_ptr keeps alive for the
    // length of the test. The third title is made too long for its column on purpose.
    auto menu = IMPullDownMenu::initWithArrayFrameViewController(
        {menuColumn("行业", {"互联网", "金融", "教育"}), menuColumn("区域", {"朝阳区", "海淀区", "东城区", "西城区"}),
         menuColumn("一个非常长的筛选标题", {"a"})},
        ui::Rect(0, 20, 320, 40), screen.get());
    // Creating the menu with a controller does not replace this step: the test adds it to the
    // screen's view itself.
    screen->view()->addSubview(menu);
    ui::drive::settle();
    // The point is in the menu's own coordinates. Three columns in 320 are about 106.7 wide each,
    // so x = 160 falls between 106.7 and 213.3, in column 1.
    menu->tapMenu({160, 20});
    ui::drive::advance(0.3);
    shot("widgets-filter-menu");
    // The three titles, the open one in orange; its entries under the bar, "不限" first.
    ASSERT_EQ(menu->titles().size(), 3u);
    EXPECT_EQ(menu->titles()[0]->string(), "行业");
    EXPECT_EQ(menu->titles()[1]->string(), "区域");
    EXPECT_EQ(menu->titles()[1]->foregroundColor(), ColorAdditions::imQvOrangeColor());
    EXPECT_NE(menu->titles()[0]->foregroundColor(), ColorAdditions::imQvOrangeColor());
    EXPECT_LT(menu->titles()[2]->bounds().width(), 320.0 / 3) << "the long title stays in its column";
    EXPECT_TRUE(menu->isShow());
    EXPECT_EQ(menu->currentSelectedMenudIndex(), 1);
    expectTopToBottom(*window, {"不限", "朝阳区", "海淀区", "东城区", "西城区"});
    // The bar ends at 20 + 40 = 60, so the list must begin there or lower.
    EXPECT_GE(shownAt(*window, "不限").y(), 60);
    // This entry belongs to the first column, which must stay closed while the second is open.
    EXPECT_FALSE(shows(*window, "互联网"));
}

TEST_F(WidgetScreensTest, FormControls) {
    auto bg = background(*window);
    caption(*bg, "提示输入框", 24);
    auto single = ui::make<IMHintTextField>(ui::Rect(10, 46, 300, 44));
    single->setHintText("手机号");
    single->setPlaceHolder("请输入手机号");
    bg->addSubview(single);
    // Two fields share the height of 88, which gives each the 44 of the single field above.
    auto group = ui::make<IMHintTextFieldGroup>(2, ui::Rect(10, 100, 300, 88));
    group->setHintTextAry({"新 密 码", "确认密码"});
    group->setPlaceHolderAry({"6 - 16个字符", "请再次输入密码"});
    bg->addSubview(group);

    caption(*bg, "复选框与单选按钮", 200);
    auto agree = ui::make<IMCheckBox>(ui::Rect(15, 226, 10, 10));
    agree->setLabelText("我已阅读并同意服务协议");
    agree->setSelected(true);
    bg->addSubview(agree);
    auto radios = std::make_shared<IMRadioButtonGroup>();
    const char* plans[] = {"按天推广", "按周推广", "按月推广"};
    for (int i = 0; i < 3; ++i) {
        auto r = ui::make<IMRadioButton>(ui::Rect(15 + 100 * i, 258, 10, 10));
        r->setLabelText(plans[i]);
        bg->addSubview(r);
        // Joins its group before it is selected, so the group can name it as its selected button
        // in the check below.
        r->setGroup(radios);
        if (i == 1) r->setSelected(true);
    }

    caption(*bg, "标签按钮", 292);
    auto tags = ui::make<ui::View>(ui::Rect(0, 316, 320, 120));
    bg->addSubview(tags);
    IMLabelViewButtonRepelGroup labels;
    const char* names[] = {"五险一金", "包吃包住", "年底双薪", "周末双休", "交通补助", "加班补助", "带薪年假"};
    for (const char* n : names) {
        auto b = ui::make<IMLabelViewButton>(n);
        // The view shows the tag, while the group arranges it and tracks which one is selected; a
        // tag has to be given to both.
        tags->addSubview(b);
        labels.addButtonToGroup(b);
    }
    labels.layoutButtonsWithCountInLine(3, 10, 10, 30, 10, 8);
    // Index 1 is the second tag, "包吃包住".
    labels.setSelectButton(labels.labelViewButtons[1].get());

    caption(*bg, "分段视图", 440);
    std::vector<std::shared_ptr<ui::ViewController>> kids;
    for (const char* t : {"全部", "待处理", "已邀请"}) {
        auto vc = std::make_shared<ui::ViewController>();
        auto item = std::make_shared<IMSegmentItem>();
        item->title = t;
        // The segment's title travels with the controller, so it is attached before the
        // controllers are handed to the segment view.
        IMSegmentView::setSegmentItem(*vc, item);
        vc->view()->setBackgroundColor(ui::Color::whiteColor());
        kids.push_back(vc);
    }
    auto seg = ui::make<IMSegmentView>(ui::Rect(0, 462, 320, 106));
    seg->setViewControllers(kids);
    bg->addSubview(seg);
    ui::drive::settle();
    // Changed after the view has settled, so this exercises the move from the first segment to the
    // second.
    seg->setSelectedIndex(1);
    ui::drive::advance(0.2);
    shot("widgets-form-controls");
    // Hint fields: the hint at the left of the placeholder, row by row.
    const std::pair<const char*, const char*> hints[] = {
        {"手机号", "请输入手机号"}, {"新 密 码", "6 - 16个字符"}, {"确认密码", "请再次输入密码"}};
    for (const auto& [hint, placeholder] : hints) {
        // The hint must end before the placeholder begins, and equal mid heights put the two on
        // one line.
        ui::Rect h = shownAt(*window, hint), p = shownAt(*window, placeholder);
        EXPECT_LT(h.maxX(), p.x()) << hint;
        EXPECT_EQ(h.midY(), p.midY()) << hint;
    }
    // One text stands for each line, as the order check is strict: "按周推广" for the three radio
    // buttons, the first and the last tag for the block of tags.
    expectTopToBottom(*window, {"提示输入框", "手机号", "新 密 码", "确认密码", "复选框与单选按钮",
                                "我已阅读并同意服务协议", "按周推广", "标签按钮", "五险一金", "带薪年假", "分段视图", "待处理"});
    EXPECT_TRUE(agree->selected());
    // Checked fatally because the next line uses the pointer.
    ASSERT_TRUE(radios->selectedRadioButton());
    EXPECT_EQ(radios->selectedRadioButton()->displayedText(), "按周推广");
    // Tags three a line; only "包吃包住" selected.
    ASSERT_EQ(labels.labelViewButtons.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        ui::Rect f = labels.labelViewButtons[i]->frame();
        EXPECT_EQ(f.y(), 38.0 * double(i / 3)) << names[i];
        EXPECT_NEAR(f.x(), 10 + (f.width() + 10) * double(i % 3), 0.01) << names[i];
        EXPECT_EQ(labels.labelViewButtons[i]->selected, i == 1) << names[i];
    }
    // The segments side by side, the second selected.
    EXPECT_EQ(seg->selectedIndex(), 1u);
    ui::Rect all = shownAt(*seg, "全部"), pending = shownAt(*seg, "待处理"), invited = shownAt(*seg, "已邀请");
    EXPECT_EQ(all.midY(), pending.midY());
    // Neighbours may touch but not overlap; the 0.01 takes up rounding in the widths.
    EXPECT_LE(all.maxX(), pending.x() + 0.01);
    EXPECT_LE(pending.maxX(), invited.x() + 0.01);
}

TEST_F(WidgetScreensTest, PlaceholderAndWarning) {
    auto bg = background(*window);
    auto empty = ui::make<JobNoDataView>(ui::Rect(0, 0, 320, 380));
    bg->addSubview(empty);
    int taps = 0;
    // The callback holds a reference to the local counter, so the tap has to happen within this
    // test, as it does below.
    empty->showNoDataViewWithStrTextBtnTargetSelector("你还没有发布职位，发布后求职者就能看到你的招聘信息了", "发布职位",
                                                      [&taps] { ++taps; });
    auto warn = ui::make<IMWarnMessageView>(ui::Rect(0, 390, 320, 170), "没有找到合适的求职者",
                                            "可以试试放宽筛选条件，或者换一个城市看看。");
    warn->setBackgroundColor(ui::Color::whiteColor());
    bg->addSubview(warn);
    shot("widgets-placeholder");
    // The picture, the message under it and the button under that; the warning's title over its text.
    ui::Rect message = shownAt(*window, "你还没有发布职位，发布后求职者就能看到你的招聘信息了");
    auto* publish = shownAs<ui::Button>(*window, "发布职位");
    ASSERT_TRUE(publish);
    EXPECT_GE(ui::drive::frameInWindow(*publish).y(), message.maxY());
    auto* picture = ui::drive::find<ui::ImageView>(*empty);
    ASSERT_TRUE(picture);
    // Having an image view is not enough, it must also hold a picture.
    EXPECT_TRUE(picture->image());
    EXPECT_LE(ui::drive::frameInWindow(*picture).maxY(), message.y());
    // Goes through a real tap on the shown button, which proves that the callback is wired to it
    // and runs once.
    EXPECT_TRUE(ui::drive::tap(*publish));
    EXPECT_EQ(taps, 1);
    expectTopToBottom(*window, {"没有找到合适的求职者", "可以试试放宽筛选条件，或者换一个城市看看。"});
    // 390 is the top of the warning's own frame, so the title found is not part of the view above
    // it.
    EXPECT_GE(shownAt(*window, "没有找到合适的求职者").y(), 390);
}

TEST_F(WidgetScreensTest, BadgesAvatarsButtonsAndBoxes) {
    auto bg = background(*window);
    caption(*bg, "角标、数字与星级", 24);
    int x = 15;
    for (int n : {5, 42, 150}) {
        auto b = IMBadgeView::badgeViewWithNum(n);
        // The badge keeps the width it chose for its number; the test sets the place and the
        // height. Those widths are compared further down.
        b->setFrame(ui::Rect(x, 50, b->frame().width(), 17));
        bg->addSubview(b);
        x += 50;
    }
    auto tip = ui::make<JobNumberTip>(ui::Rect(165, 48, 40, 20));
    tip->setCount(7);
    tip->textColor = ui::Color::whiteColor();
    bg->addSubview(tip);
    auto icon = ui::make<IMIconMsgView>(ui::Rect(215, 48, 40, 40));
    icon->setBackgroundColor(ui::Color::white(0.8));
    icon->setSelectCount(250);
    bg->addSubview(icon);
    // Created with no width and no height; the star pictures inside have sizes of their own, which
    // are checked below.
    bg->addSubview(ui::make<IMStarView>(ui::Rect(15, 80, 0, 0), 3.5));

    caption(*bg, "头像", 100);
    const std::pair<const char*, bool> people[] = {{"王小明", true}, {"Alex", true}, {"李", false}, {"zz", true}};
    for (int i = 0; i < 4; ++i) {
        auto a = ui::make<IMUserHeaderView>();
        // The short name is what the avatar shows: a Chinese name of three characters gives its
        // first one, "Alex" gives "Al", and names already short stay as they are.
        a->setFrameUserNameIsOnLine(ui::Rect(15 + 60 * i, 124, 45, 45),
                                    IMUserHeaderView::getShortNameLeftOrder(people[i].first, true), people[i].second);
        bg->addSubview(a);
    }

    caption(*bg, "按钮与分区", 180);
    auto arrow = ui::make<IMRightArrowButton>();
    arrow->setFrame(ui::Rect(0, 204, 320, 44));
    arrow->setBackgroundColor(ui::Color::whiteColor());
    arrow->setTitle("工作地点：北京市朝阳区");
    arrow->setTitleColor(ui::Color::darkGray());
    arrow->setImage(ui::Image::filled({8, 14}, 2, ui::Color::lightGray()));
    bg->addSubview(arrow);
    auto header = ui::make<IMUITableViewSectionHeaderView>(ui::Rect(0, 248, 320, 12));
    bg->addSubview(header);
    auto img = ui::make<IMImageButton>();
    img->setFrame(ui::Rect(15, 266, 70, 60));
    img->setTitle("电话");
    img->setTitleColor(ui::Color::darkGray());
    img->setImage(ui::Image::filled({24, 24}, 2, ui::Color::rgba(1, 0.47, 0)));
    bg->addSubview(img);
    bg->addSubview(IMCustomButton::buttonWithCUstomTypeWithFrameWithTitle(2, ui::Rect(100, 276, 200, 40), "立即邀请"));

    caption(*bg, "布局：HBox、VBox、Group", 336);
    auto hbox = ui::make<HBox>(ui::Rect(15, 360, 290, 40));
    hbox->setBackgroundColor(ui::Color::white(0.85));
    hbox->setGap(8);
    hbox->setPaddingLeft(6);
    hbox->setVerticalAlign(Box::AlignCenter);
    for (double w : {40.0, 70.0, 30.0}) {
        auto c = ui::make<ui::View>(ui::Rect(0, 0, w, 24));
        c->setBackgroundColor(ui::Color::rgba(1, 0.47, 0));
        // Marked before it joins the box, so that the box counts it when it lays out its children.
        LayoutElement::setIncludeInLayout(*c, true);
        hbox->addSubview(c);
    }
    bg->addSubview(hbox);
    auto vbox = ui::make<VBox>(ui::Rect(15, 410, 140, 10));
    vbox->setBackgroundColor(ui::Color::white(0.85));
    // Makes the box take its size from its children: the frame of 140 by 10 given above ends up as
    // 132 by 84.
    vbox->setMeasureSizes(true);
    vbox->setGap(6);
    vbox->setPaddingTop(6);
    vbox->setPaddingBottom(6);
    vbox->setPaddingLeft(6);
    vbox->setPaddingRight(6);
    vbox->setHorizontalAlign(Box::AlignCenter);
    for (double w : {120.0, 80.0, 40.0}) {
        auto c = ui::make<ui::View>(ui::Rect(0, 0, w, 20));
        c->setBackgroundColor(ui::Color::rgba(0.2, 0.5, 0.9));
        LayoutElement::setIncludeInLayout(*c, true);
        vbox->addSubview(c);
    }
    bg->addSubview(vbox);
    auto group = ui::make<Group>(ui::Rect(165, 410, 140, 100));
    group->setBackgroundColor(ui::Color::white(0.85));
    auto stretched = ui::make<ui::View>(ui::Rect(0, 0, 10, 20));
    stretched->setBackgroundColor(ui::Color::rgba(0.3, 0.7, 0.3));
    LayoutElement::setIncludeInLayout(*stretched, true);
    LayoutElement::setLeft(*stretched, 10);
    // With both left and right set, the width follows from the group: 140 - 10 - 10 = 120 in place
    // of the view's own 10.
    LayoutElement::setRight(*stretched, 10);
    LayoutElement::setTop(*stretched, 10);
    group->addSubview(stretched);
    auto centred = ui::make<ui::View>(ui::Rect(0, 0, 10, 30));
    centred->setBackgroundColor(ui::Color::rgba(0.9, 0.3, 0.3));
    LayoutElement::setIncludeInLayout(*centred, true);
    // Half of the group's 140 is 70, whatever width the view was made with.
    LayoutElement::setPercentWidth(*centred, 50);
    LayoutElement::setHorizontalCenter(*centred, 0);
    LayoutElement::setBottom(*centred, 10);
    group->addSubview(centred);
    bg->addSubview(group);
    shot("widgets-badges-avatars-buttons-boxes");
    // Badges widen with their digits, 150 shows as "99+"; the number tips keep their counts.
    double badgeWidth = 0;
    for (const char* count : {"5", "42", "99+"}) {
        auto* badge = shownAs<IMBadgeView>(*window, count);
        ASSERT_TRUE(badge) << count;
        // The limit rises with each pass, so every badge must be wider than the one before it.
        EXPECT_GT(badge->frame().width(), badgeWidth) << count;
        badgeWidth = badge->frame().width();
    }
    EXPECT_EQ(tip->countText(), "7");
    EXPECT_EQ(icon->selectCount(), 250);
    // Three and a half stars: the fourth star drawn half.
    auto stars = ui::drive::findAll<IMStarView>(*window);
    ASSERT_EQ(stars.size(), 1u);
    auto starImages = ui::drive::findAll<ui::ImageView>(*stars[0]);
    ASSERT_EQ(starImages.size(), 6u);
    // The fourth star begins at 45, three steps of 15 from the left, and this last picture is
    // narrowed to 6.25 to show a part of it.
    EXPECT_EQ(starImages.back()->frame(), ui::Rect(45, 0, 6.25, 12));
    // Avatars show the short names, side by side.
    double avatarX = 0;
    for (const char* initials : {"王", "Al", "李", "zz"}) {
        auto* avatar = shownAs<IMUserHeaderView>(*window, initials);
        ASSERT_TRUE(avatar) << initials;
        // Each avatar must begin about where the one before it ends or further right; the 1 is
        // leeway. The second starts at 75, past the first one's end at 60.
        EXPECT_GT(avatar->frame().x(), avatarX - 1) << initials;
        avatarX = avatar->frame().maxX();
    }
    // The arrow row's picture at its right end; the image button's title under its picture.
    EXPECT_TRUE(shows(*arrow, "工作地点：北京市朝阳区"));
    auto* arrowImage = ui::drive::find<ui::ImageView>(*arrow);
    ASSERT_TRUE(arrowImage);
    // A distance of 200 from the start of the title puts the picture well towards the right end of
    // the 320 wide row.
    EXPECT_GT(ui::drive::frameInWindow(*arrowImage).x(), shownAt(*arrow, "工作地点：北京市朝阳区").x() + 200);
    auto* phoneImage = ui::drive::find<ui::ImageView>(*img);
    ASSERT_TRUE(phoneImage);
    auto* phoneTitle = shownAs<ui::Label>(*img, "电话");
    ASSERT_TRUE(phoneTitle);
    EXPECT_LE(ui::drive::frameInWindow(*phoneImage).maxY(), ui::drive::frameInWindow(*phoneTitle).y());
    EXPECT_TRUE(shows(*window, "立即邀请"));
    // The boxes lay out their children: a row with gaps, centred; a measured centred column; a
    // stretched and a centred child.
    std::vector<ui::Rect> row, columnFrames, grouped;
    // Frames are relative to the parent box, so the numbers below do not depend on where the boxes
    // stand in the window.
    for (auto& c : hbox->subviews()) row.push_back(c->frame());
    for (auto& c : vbox->subviews()) columnFrames.push_back(c->frame());
    for (auto& c : group->subviews()) grouped.push_back(c->frame());
    // Starting at the padding of 6, each x adds the width before it and the gap of 8: 6 + 40 + 8 =
    // 54, then 54 + 70 + 8 = 132. Centring gives y = (40 - 24) / 2 = 8.
    EXPECT_EQ(row, (std::vector<ui::Rect>{{6, 8, 40, 24}, {54, 8, 70, 24}, {132, 8, 30, 24}}));
    // Width is the widest child plus both paddings, 120 + 12 = 132. Height is three children of
    // 20, two gaps of 6 and two paddings of 6, 60 + 12 + 12 = 84.
    EXPECT_EQ(vbox->frame().size, (ui::Size{132, 84}));
    // The step down is 20 + 6 = 26. The 80 wide child is centred in the inner 120, so x = 6 + (120
    // - 80) / 2 = 26, and the 40 wide one gets 6 + 40 = 46.
    EXPECT_EQ(columnFrames, (std::vector<ui::Rect>{{6, 6, 120, 20}, {26, 32, 80, 20}, {46, 58, 40, 20}}));
    // The second child is 70 wide and centred, so x = (140 - 70) / 2 = 35. Held 10 above the
    // bottom, it gets y = 100 - 10 - 30 = 60.
    EXPECT_EQ(grouped, (std::vector<ui::Rect>{{10, 10, 120, 20}, {35, 60, 70, 30}}));
}

TEST_F(WidgetScreensTest, DialogCloseClosesEveryOverlayWithoutDelegateCalls) {
    // One counter serves four delegate interfaces, so a single check at the end covers them
    // together. The two did-dismiss methods share a name and differ in the sheet type they take.
    struct Recorder : IMActionSheetDelegate, IMActionSheet2Delegate, IMDateSelectViewDelegate, IMPickerView2Delegate {
        int calls = 0;
        void actionSheetClickedButtonAtIndex(IMActionSheet&, int) override { ++calls; }
        void actionSheetWillDismissWithButtonIndex(IMActionSheet&, int) override { ++calls; }
        void actionSheetDidDismissWithButtonIndex(IMActionSheet&, int) override { ++calls; }
        void actionSheetDidDismissWithButtonIndex(IMActionSheet2&, int) override { ++calls; }
        void selectedDateWithView(double, IMDateSelectView&) override { ++calls; }
        void selectedItemWithView(const fd::Value&, IMPickerView2&) override { ++calls; }
    };
    auto rec = std::make_shared<Recorder>();
    auto sheet = ui::make<IMActionSheet>("t", rec, "取消", std::nullopt, std::vector<std::string>{"a"});
    auto sheet2 = ui::make<IMActionSheet2>("t", rec, "取消", std::nullopt, std::vector<std::string>{"b"});
    auto vc = std::make_shared<ui::ViewController>();
    auto popup = IMPopupView::initWithViewControllerTitleContentHeight(vc, "t", 200);
    auto date = ui::make<IMDateSelectView>();
    date->delegate = rec;
    auto items = ui::make<IMPickerView2>(fd::Value::array({"x"}), std::nullopt);
    items->delegate = rec;
    sheet->showInView(nullptr);
    sheet2->showInView(nullptr);
    popup->popupView();
    date->showDeteSelect(std::nullopt);
    items->showPickerWithDefaultShow(nullptr);
    ui::drive::advance(0.2);
    // No background is added in this test, so the window holds exactly one view per overlay.
    EXPECT_EQ(window->subviews().size(), 5u);
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    // Checked without advancing the clock: the overlays must be gone as soon as post() returns,
    // with no closing animation.
    EXPECT_TRUE(window->subviews().empty());
    // The controller must also have lost its link to the popup, not just the view on screen.
    EXPECT_EQ(IMPopupView::imPopupView(*vc), nullptr);
    // Gives delayed work a chance to run, so that a delegate call arriving late would still be
    // counted.
    ui::drive::advance(1);
    EXPECT_EQ(rec->calls, 0);
}
