#pragma once

#include "ui/Font.h"
#include "ui/TableView.h"
#include "ui/TextLayer.h"
#include "ui/ViewController.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One column of the filter bar. Rows of its list: with a non-empty unlimited entry, row 0
// is that entry and row r >= 1 is listItemArray[r - 1]; without it, row r is listItemArray[r].
class IMPullDownMenuItem {
public:
    std::string title;
    std::optional<std::string> unlimitedBtnText;
    std::vector<std::string> listItemArray;
    std::optional<std::vector<std::any>> userDataArray;  // may be shorter than the entries
    int64_t defaultIndex = -1;
    int curIndex = -1;

    bool hasUnlimited() const { return unlimitedBtnText && !unlimitedBtnText->empty(); }
    int rowCount() const { return static_cast<int>(listItemArray.size()) + (hasUnlimited() ? 1 : 0); }
    // The entry text of a displayed row (the unlimited text for the unlimited row).
    std::string rowText(int row) const;
    // The caller data of a displayed row; empty for the unlimited row or past the data.
    std::any rowUserData(int row) const;
};

class IMPullDownMenu;
class IMPullDownMenuGroup;

// All optional. The user-data choice answers true when it is implemented; only otherwise
// is the plain choice sent.
class IMPullDownMenuDelegate {
public:
    virtual ~IMPullDownMenuDelegate() = default;
    virtual void pullDownMenuDidSelectRowAtColumnRow(IMPullDownMenu&, long column, long row) {}
    virtual bool pullDownMenuDidSelectRowAtColumnRowUserData(IMPullDownMenu&, long column, long row,
                                                             const std::any& userData) {
        return false;
    }
    virtual void pullDownMenuWillPullDownAtColumn(IMPullDownMenu&, long column) {}
};

// A bar of drop-down columns at the top of a list screen: a tap on a column dims the screen
// below the bar and drops the column's list; a choice closes it, writes the entry into the
// column's title and tells the delegate.
class IMPullDownMenu : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    using Items = std::vector<std::shared_ptr<IMPullDownMenuItem>>;

    // The bar is built on the first call of build (made by create).
    static std::shared_ptr<IMPullDownMenu> initWithArrayFrameViewController(const Items& items, const ui::Rect& frame,
                                                                           ui::ViewController* vc);
    static std::shared_ptr<IMPullDownMenu> initWithArrayFrameViewControllerMenuColorHlMenuColorMenuFont(
        const Items& items, const ui::Rect& frame, ui::ViewController* vc, std::optional<ui::Color> menuColor,
        std::optional<ui::Color> hlMenuColor, std::optional<ui::Font> menuFont);
    IMPullDownMenu();
    // The dimming view and the list live in the screen's view; they go with the menu.
    ~IMPullDownMenu() override;
    std::string typeName() const override { return "IMPullDownMenu"; }

    std::weak_ptr<IMPullDownMenuDelegate> delegate;
    unsigned menuToTableViewSpace = 1;
    ui::Color menuColor() const { return *menuColor_; }
    void setMenuColor(ui::Color c) { menuColor_ = c; }
    ui::Color menuHighLightColor() const { return *menuHighLightColor_; }
    void setMenuHighLightColor(ui::Color c);
    ui::Font menuFont() const { return *menuFont_; }
    void setMenuFont(ui::Font f) { menuFont_ = f; }
    IMPullDownMenuGroup* myGroup = nullptr;
    std::weak_ptr<ui::View> parentView;

    void resetDataArray(const Items& items);
    void rollbackPullDownMenu() { hideOtherPopMenu(-1); }
    // Closes every column but `column`; with -1 also the dimming view and the list.
    void hideOtherPopMenu(long column);
    // Taps, in the bar's own coordinates.
    void tapMenu(ui::Point location);
    void tapBackGround();

    // ---- reading the state
    const Items& items() const { return array_; }
    long currentSelectedMenudIndex() const { return currentSelectedMenudIndex_; }
    bool isShow() const { return show_; }
    const std::vector<std::shared_ptr<ui::TextLayer>>& titles() const { return titles_; }
    const std::vector<std::shared_ptr<ui::ShapeLayer>>& indicators() const { return indicators_; }
    // One view per column over the bar, labelled with the column's whole title.
    const std::vector<std::shared_ptr<ui::View>>& columnViews() const { return columnViews_; }
    std::shared_ptr<ui::View> backGroundView() const { return backGroundView_; }
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }

    // ---- text helpers
    ui::Size calculateTitleSizeWithString(const std::string& text) const;
    std::string trimStringByWidthString(double width, const std::string& text) const;
    // A shape layer stroking a 20-point vertical line (the bar itself draws views).
    static std::shared_ptr<ui::ShapeLayer> creatSeparatorLineWithColorAndPosition(ui::Color color, ui::Point position);

    // ---- list
    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    void build(const Items& items, const ui::Rect& frame, ui::ViewController* vc);
    void buildColumns();
    std::shared_ptr<ui::TextLayer> createTitleLayerByMenuItem(IMPullDownMenuItem& item, ui::Point position);
    std::shared_ptr<ui::TextLayer> creatTextLayerWithStringColorPosition(const std::string& text, ui::Color color,
                                                                         ui::Point position);
    std::shared_ptr<ui::ShapeLayer> creatIndicatorWithColorAndPosition(ui::Color color, ui::Point position);
    void animateIndicatorForward(ui::ShapeLayer& indicator, bool forward);
    void animateTitleShow(ui::TextLayer& title, bool show);
    void animateBackGroundViewShow(bool show);
    void animateTableViewShow(bool show);
    void animateChain(long column, bool forward, const std::function<void()>& complete);
    void confiMenuWithSelectRow(int row);
    double columnWidth() const;
    double listTop() const;

    Items array_;
    long numOfMenu_ = 0;
    std::vector<std::shared_ptr<ui::TextLayer>> titles_;
    std::vector<std::shared_ptr<ui::ShapeLayer>> indicators_;
    std::vector<std::shared_ptr<ui::View>> separators_;
    // Clear, touch-free views over the columns that go by their titles; taps pass to the bar.
    std::vector<std::shared_ptr<ui::View>> columnViews_;
    std::shared_ptr<ui::View> backGroundView_;
    std::shared_ptr<ui::TableView> tableView_;
    long currentSelectedMenudIndex_ = -1;
    bool show_ = false;
    std::optional<ui::Color> menuColor_;
    std::optional<ui::Color> menuHighLightColor_;
    std::optional<ui::Font> menuFont_;
};

// Menus of which only one may be open: tapping one closes the others.
class IMPullDownMenuGroup {
public:
    explicit IMPullDownMenuGroup(const std::vector<std::shared_ptr<IMPullDownMenu>>& menus);
    ~IMPullDownMenuGroup();
    std::vector<std::shared_ptr<IMPullDownMenu>> menuArray;
    void tapCurMenu(IMPullDownMenu* menu);
};
