/*
 * Shows a bar of equal columns, each with a title and an arrow, and drops a list of choices below
 * the tapped one over a dimmed background. A tap picks the column, reloads the shared table and
 * runs the opening animations; choosing a row updates the title, runs them backwards and informs
 * the delegate. The current column index tells the table's callbacks which item to read, so it
 * must be set before a reload. That index survives closing, so the separate show flag says whether
 * the list is open. Menus in a group fold one another when tapped.
 */
#include "widgets/menu/IMPullDownMenu.h"

#include "base/screen/ColorAdditions.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRowHeight = 40;
constexpr double kIndicatorTurn = 0.25;

// The indicator turns about the horizontal axis; seen flat, that is a vertical scale by cos.
ui::AnimValue turned(double angle) {
    // The scale runs from 1 at angle 0 through 0 at a quarter turn to -1 at a half turn, which
    // leaves the arrow upside down.
    ui::AffineTransform t = ui::AffineTransform::scale(1, std::cos(angle));
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}

// The UTF-8 text cut after `count` characters.
std::string prefixChars(const std::string& s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < s.size(); ++n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the character, so a cut never splits one: "é1" cut
        // after 1 character keeps 2 bytes. A truncated last sequence can push i past the end,
        // hence the min below.
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    }
    return s.substr(0, std::min(i, s.size()));
}

// A shape layer of the path, 1 point wide, bounded by the path stroked at that width.
std::shared_ptr<ui::ShapeLayer> strokedShape(const ui::Path& path, ui::Point position) {
    auto layer = std::make_shared<ui::ShapeLayer>();
    layer->setPath(path);
    layer->setLineWidth(1);
    // Half the line width is added on every side, so an 8 by 5 path gets a 9 by 6 box.
    ui::Rect box = path.boundingBox().insetBy(-0.5, -0.5);
    layer->setBounds(ui::Rect(0, 0, box.width(), box.height()));
    layer->setPosition(position);
    return layer;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the three bytes of "é1"
// count as 2.
size_t charCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// ---- item

std::string IMPullDownMenuItem::rowText(int row) const {
    // The extra row takes row 0 and shifts the entries by one, so row 2 then reads
    // listItemArray[1].
    if (hasUnlimited()) {
        if (row == 0) return *unlimitedBtnText;
        --row;
    }
    return row >= 0 && row < static_cast<int>(listItemArray.size()) ? listItemArray[row] : "";
}

std::any IMPullDownMenuItem::rowUserData(int row) const {
    if (hasUnlimited()) {
        if (row == 0) return {};
        --row;
    }
    // The user data may be absent or shorter than the list; such rows yield an empty value.
    if (!userDataArray || row < 0 || row >= static_cast<int>(userDataArray->size())) return {};
    return (*userDataArray)[row];
}

// ---- menu

IMPullDownMenu::IMPullDownMenu() = default;

// The dimming view and the list are attached to other views, not to the menu, so they have to be
// taken out here.
IMPullDownMenu::~IMPullDownMenu() {
    if (backGroundView_) backGroundView_->removeFromSuperview();
    if (tableView_) tableView_->removeFromSuperview();
}

std::shared_ptr<IMPullDownMenu> IMPullDownMenu::initWithArrayFrameViewController(const Items& items,
                                                                                const ui::Rect& frame,
                                                                                ui::ViewController* vc) {
    auto menu = ui::make<IMPullDownMenu>();
    menu->build(items, frame, vc);
    return menu;
}

std::shared_ptr<IMPullDownMenu> IMPullDownMenu::initWithArrayFrameViewControllerMenuColorHlMenuColorMenuFont(
    const Items& items, const ui::Rect& frame, ui::ViewController* vc, std::optional<ui::Color> menuColor,
    std::optional<ui::Color> hlMenuColor, std::optional<ui::Font> menuFont) {
    auto menu = ui::make<IMPullDownMenu>();
    // The colours and font must be in place before build, which fills in only those still unset.
    menu->menuColor_ = menuColor;
    menu->menuHighLightColor_ = hlMenuColor;
    menu->menuFont_ = menuFont;
    menu->build(items, frame, vc);
    return menu;
}

// The list takes the colour at once; arrows and titles pick it up at their next animation.
void IMPullDownMenu::setMenuHighLightColor(ui::Color c) {
    menuHighLightColor_ = c;
    if (tableView_) tableView_->setTintColor(c);
}

double IMPullDownMenu::columnWidth() const {
    return numOfMenu_ > 0 ? frame().width() / static_cast<double>(numOfMenu_) : frame().width();
}

// Lies in the coordinates of the bar's superview, as it is derived from the bar's frame.
double IMPullDownMenu::listTop() const { return frame().y() + frame().height() + menuToTableViewSpace; }

void IMPullDownMenu::build(const Items& items, const ui::Rect& frame, ui::ViewController* vc) {
    // The frame, the defaults and the column count all have to be set before buildColumns, which
    // reads the size and dereferences the optional colours and font.
    setFrame(frame);
    if (vc) parentView = vc->view();
    menuToTableViewSpace = 1;
    if (!menuColor_) menuColor_ = ColorAdditions::imMidLightGrayColor();
    if (!menuHighLightColor_) menuHighLightColor_ = ColorAdditions::imQvOrangeColor();
    if (!menuFont_) menuFont_ = ui::Font::systemFont(14);
    array_ = items;
    numOfMenu_ = static_cast<long>(items.size());
    buildColumns();

    ui::Rect screen = ui::Screen::main().bounds();
    tableView_ = ui::make<ui::TableView>(ui::Rect(0, frame.y() + frame.height() + menuToTableViewSpace, screen.width(), 0),
                                         ui::TableViewStyle::Plain);
    tableView_->rowHeight = kRowHeight;
    tableView_->setTintColor(*menuHighLightColor_);
    auto self = std::static_pointer_cast<IMPullDownMenu>(sharedSelf());
    // These pointers address the interface part of the menu but share its existing reference
    // count, so no second owner is created.
    tableView_->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    tableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));

    setBackgroundColor(ui::Color::whiteColor());
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
        tapMenu(g.locationInView(this));
    }));

    backGroundView_ = ui::make<ui::View>(ui::Rect(0, listTop(), screen.width(), screen.height()));
    backGroundView_->setBackgroundColor(ui::Color::white(0, 0));
    // The dimming view hangs in the parent view, so its tap handler holds the menu weakly and does
    // nothing once the menu is gone.
    std::weak_ptr<IMPullDownMenu> weak = self;
    backGroundView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto menu = weak.lock()) menu->tapBackGround();
    }));
    // -1 means that no column has been chosen yet; the table then reports no rows.
    currentSelectedMenudIndex_ = -1;
    show_ = false;
}

void IMPullDownMenu::buildColumns() {
    double W = frame().width(), H = frame().height();
    long n = numOfMenu_;
    titles_.clear();
    indicators_.clear();
    separators_.clear();
    columnViews_.clear();
    for (long i = 0; i < n; ++i) {
        IMPullDownMenuItem& item = *array_[i];
        // Cleared first, because createTitleLayerByMenuItem sets it again when the default index
        // names an entry.
        item.curIndex = -1;
        // The centre of column i: for W = 320 and two columns, 80 and 240.
        ui::Point titlePos{W / (2.0 * n) * (2 * i + 1), H / 2};
        auto title = createTitleLayerByMenuItem(item, titlePos);
        layer().addSublayer(title);
        titles_.push_back(title);
        auto columnView = ui::make<ui::View>(ui::Rect(i * W / n, 0, W / n, H));
        // Touches pass through to the bar's own tap recognizer; the view is there to carry the
        // accessibility label.
        columnView->setUserInteractionEnabled(false);
        columnView->setAccessibilityLabel(title->string());
        addSubview(columnView);
        columnViews_.push_back(columnView);
        // The arrow's position is 8 points past the title's right edge: a title 60 wide at x = 80
        // puts it at 118.
        ui::Point indicatorPos{titlePos.x + title->bounds().width() / 2 + 8, H / 2};
        auto indicator = creatIndicatorWithColorAndPosition(*menuHighLightColor_, indicatorPos);
        layer().addSublayer(indicator);
        indicators_.push_back(indicator);
        if (i >= 1) {
            // A separator stands at the left edge of each column but the first, over the middle
            // half of the height: from 10 to 30 in a bar 40 high.
            auto sep = ui::make<ui::View>(ui::Rect(i * W / n, H / 4, 0.5, H / 2));
            sep->setBackgroundColor(ColorAdditions::imSepLineColor());
            addSubview(sep);
            separators_.push_back(sep);
        }
    }
}

std::shared_ptr<ui::TextLayer> IMPullDownMenu::createTitleLayerByMenuItem(IMPullDownMenuItem& item,
                                                                          ui::Point position) {
    std::string text = item.title;
    int64_t k = item.defaultIndex;
    int64_t count = static_cast<int64_t>(item.listItemArray.size());
    if (k != -1) {
        // The default index counts rows, including the extra one. With three entries, 1 to 3 are
        // valid when that row exists and 0 to 2 otherwise; any other value keeps the item's title
        // and leaves no row current.
        bool named = item.hasUnlimited() ? (k >= 1 && k <= count) : (k >= 0 && k < count);
        if (named) {
            text = item.listItemArray[item.hasUnlimited() ? k - 1 : k];
            item.curIndex = static_cast<int>(k);
        }
    }
    return creatTextLayerWithStringColorPosition(text, *menuColor_, position);
}

std::shared_ptr<ui::TextLayer> IMPullDownMenu::creatTextLayerWithStringColorPosition(const std::string& text,
                                                                                     ui::Color color,
                                                                                     ui::Point position) {
    ui::Size size = calculateTitleSizeWithString(text);
    auto layer = std::make_shared<ui::TextLayer>();
    // A column 160 wide allows a title of 135, leaving 12.5 on each side, which just holds the
    // arrow: 8 to its centre and 4.5 for half its box.
    layer->setBounds(ui::Rect(0, 0, std::min(size.width, columnWidth() - 25), size.height));
    layer->setString(text);
    layer->setFont(ui::Font::systemFont(menuFont_->pointSize));
    layer->setAlignmentMode(ui::TextAlignment::Center);
    layer->setForegroundColor(color);
    layer->contentsScale = ui::Screen::main().scale();
    layer->setPosition(position);
    return layer;
}

std::shared_ptr<ui::ShapeLayer> IMPullDownMenu::creatIndicatorWithColorAndPosition(ui::Color color,
                                                                                   ui::Point position) {
    ui::Path path;
    path.moveTo({0, 0});
    path.lineTo({8, 0});
    path.lineTo({4, 5});
    path.close();
    auto layer = strokedShape(path, position);
    layer->setFillColor(color);
    return layer;
}

std::shared_ptr<ui::ShapeLayer> IMPullDownMenu::creatSeparatorLineWithColorAndPosition(ui::Color color,
                                                                                       ui::Point position) {
    ui::Path path;
    path.moveTo({160, 0});
    path.lineTo({160, 20});
    auto layer = strokedShape(path, position);
    layer->setStrokeColor(color);
    layer->setFillColor(std::nullopt);
    return layer;
}

// Uses the system font at the menu font's size, as the title layer does, so the measured width
// matches the drawn one.
ui::Size IMPullDownMenu::calculateTitleSizeWithString(const std::string& text) const {
    return ui::measureText(text, ui::Font::systemFont(menuFont_->pointSize), {280, ui::kUnbounded},
                           ui::LineBreakMode::TruncatingTail, 0);
}

std::string IMPullDownMenu::trimStringByWidthString(double width, const std::string& text) const {
    std::string fitted = "...";
    size_t length = charCount(text);
    // Tries ever longer prefixes and keeps the last that fits with its dots. The whole text is not
    // tried, since animateTitleShow calls this only when it is too wide. If not even one character
    // fits, the bare dots are returned.
    for (size_t k = 1; k < length; ++k) {
        std::string candidate = prefixChars(text, k) + "...";
        if (calculateTitleSizeWithString(candidate).width > width) break;
        fitted = candidate;
    }
    return fitted;
}

// ---- taps

void IMPullDownMenu::tapMenu(ui::Point location) {
    if (numOfMenu_ <= 0) return;
    long c = static_cast<long>(location.x / columnWidth());
    // The sign is tested on x itself because the cast rounds towards zero: -10 / 160 would land in
    // column 0.
    if (location.x < 0 || c < 0 || c >= numOfMenu_) return;
    hideOtherPopMenu(c);
    if (myGroup) myGroup->tapCurMenu(this);
    // The index keeps its value after closing, so the flag is needed to tell a second tap on an
    // open column from a tap that reopens it.
    if (c == currentSelectedMenudIndex_ && show_) {
        animateChain(c, false, [this, c] {
            currentSelectedMenudIndex_ = c;
            show_ = false;
        });
        return;
    }
    if (auto d = delegate.lock()) d->pullDownMenuWillPullDownAtColumn(*this, c);
    // Must precede reloadData, as the table's callbacks find their item through this index.
    currentSelectedMenudIndex_ = c;
    tableView_->reloadData();
    animateChain(c, true, [this] { show_ = true; });
}

void IMPullDownMenu::tapBackGround() {
    animateChain(currentSelectedMenudIndex_, false, [this] { show_ = false; });
}

void IMPullDownMenu::hideOtherPopMenu(long column) {
    for (long i = 0; i < numOfMenu_; ++i) {
        if (i == column) continue;
        animateIndicatorForward(*indicators_[i], false);
        animateTitleShow(*titles_[i], false);
    }
    // A real column only resets the arrows and titles of the others, while the list stays for
    // reuse. -1 goes on to close the whole menu, which is how a group folds its other menus.
    if (column != -1) return;
    animateBackGroundViewShow(false);
    animateTableViewShow(false);
    currentSelectedMenudIndex_ = 0;
    show_ = false;
}

// ---- animation steps (each starts its animation and goes on at once)

void IMPullDownMenu::animateChain(long column, bool forward, const std::function<void()>& complete) {
    // The index may still be -1, for which there is no arrow or title to animate.
    if (column >= 0 && column < numOfMenu_) {
        animateIndicatorForward(*indicators_[column], forward);
        animateTitleShow(*titles_[column], forward);
    }
    // The background step comes before the list step because, on opening, it moves the bar into
    // the parent view; the list then takes its superview and position from the moved bar.
    animateBackGroundViewShow(forward);
    animateTableViewShow(forward);
    // Runs right away, not when the animations end, so the closing animations' finish handlers
    // find the show flag already updated.
    if (complete) complete();
}

void IMPullDownMenu::animateIndicatorForward(ui::ShapeLayer& indicator, bool forward) {
    double from = forward ? 0 : M_PI, to = forward ? M_PI : 0;
    std::vector<ui::AnimValue> values;
    std::vector<double> times;
    // Nine keyframes follow the cosine, which a plain blend between the two end scales would not:
    // a quarter of the way the scale is about 0.71, halfway it is 0.
    for (int i = 0; i <= 8; ++i) {
        values.push_back(turned(from + (to - from) * i / 8.0));
        times.push_back(i / 8.0);
    }
    // The animation keeps its last value: the model takes it as the animation is added.
    indicator.addAnimation(ui::Animation::keyframes("transform", values, times, kIndicatorTurn,
                                                    ui::AnimationCurve::EaseOut),
                           "transform.rotation.x");
    ui::View::performWithoutAnimation([&] { indicator.setValue("transform", turned(to)); });
    indicator.setFillColor(*menuHighLightColor_);
}

void IMPullDownMenu::animateTitleShow(ui::TextLayer& title, bool show) {
    title.setForegroundColor(show ? *menuHighLightColor_ : *menuColor_);
    // Measured afresh each time, because confiMenuWithSelectRow may have just replaced the string.
    ui::Size size = calculateTitleSizeWithString(title.string());
    double limit = columnWidth() - 25;
    title.setBounds(ui::Rect(0, 0, std::min(size.width, limit), size.height));
    if (size.width > limit) title.setString(trimStringByWidthString(limit, title.string()));
}

void IMPullDownMenu::animateBackGroundViewShow(bool show) {
    auto parent = parentView.lock();
    ui::Rect screen = ui::Screen::main().bounds();
    if (show) {
        if (!parent) return;
        ui::Rect rect(0, listTop(), screen.width(), screen.height());
        ui::View* from = superview();
        // Keeps the menu alive while it changes superviews. Both rectangles below are converted
        // before any view moves, as they depend on the old superview.
        auto keep = sharedSelf();
        ui::Rect bg = from ? parent->convertRectFrom(rect, from) : rect;
        ui::Rect bar = from ? parent->convertRectFrom(frame(), from) : frame();
        // The dimming view goes in before the bar, so the bar ends up above it.
        parent->addSubview(backGroundView_);
        backGroundView_->setFrame(bg);
        setFrame(bar);
        parent->addSubview(keep);
        ui::View::animate(0.2, [&] { backGroundView_->setBackgroundColor(ui::Color::white(0, 0.2)); });
        return;
    }
    auto bg = backGroundView_;
    std::weak_ptr<IMPullDownMenu> weak = std::static_pointer_cast<IMPullDownMenu>(sharedSelf());
    // The animation sits on the dimming view's own layer, so it holds that view weakly.
    std::weak_ptr<ui::View> weakBg = bg;
    ui::View::animate(0.2, [&] { bg->setBackgroundColor(ui::Color::white(0, 0)); }, [weakBg, weak](bool finished) {
        // A list opened again meanwhile (which replaces this animation) keeps its dimming.
        auto self = weak.lock();
        auto bg = weakBg.lock();
        if (bg && (!self || (finished && !self->show_))) bg->removeFromSuperview();
    });
}

void IMPullDownMenu::animateTableViewShow(bool show) {
    double W = ui::Screen::main().bounds().width();
    ui::Rect closed(0, listTop(), W, 0);
    auto table = tableView_;
    if (show) {
        // Set without animation so that the list grows from zero height, whatever frame it had
        // before.
        ui::View::performWithoutAnimation([&] { table->setFrame(closed); });
        if (ui::View* s = superview()) s->addSubview(table);
        int rows = numberOfRowsInSection(*table, 0);
        // Eight or more rows are capped at 7.5 rows, 300 points at a row height of 40, and the
        // rest scrolls; three rows take 120.
        double height = rows > 7.5 ? 7.5 * table->rowHeight : rows * table->rowHeight;
        ui::View::animate(0.2, [&] { table->setFrame(ui::Rect(0, closed.y(), W, height)); });
        return;
    }
    std::weak_ptr<IMPullDownMenu> weak = std::static_pointer_cast<IMPullDownMenu>(sharedSelf());
    std::weak_ptr<ui::TableView> weakTable = table;  // the animation sits on the list's own layer
    ui::View::animate(0.2, [&] { table->setFrame(closed); }, [weakTable, weak](bool finished) {
        // A list opened again meanwhile (which replaces this animation) stays.
        auto self = weak.lock();
        auto table = weakTable.lock();
        if (table && (!self || (finished && !self->show_))) table->removeFromSuperview();
    });
}

// ---- list

int IMPullDownMenu::numberOfRowsInSection(ui::TableView&, int) {
    // Covers the time before the first tap, and an index left beyond the end after resetDataArray
    // brings fewer columns.
    if (numOfMenu_ == 0 || currentSelectedMenudIndex_ < 0 || currentSelectedMenudIndex_ >= numOfMenu_) return 0;
    return array_[currentSelectedMenudIndex_]->rowCount();
}

std::shared_ptr<ui::TableViewCell> IMPullDownMenu::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
        cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
        // The font is set once, at creation; colour, checkmark and text are set on every call
        // because a reused cell still carries those of its former row.
        cell->textLabel().setFont(*menuFont_);
    }
    const IMPullDownMenuItem& item = *array_[currentSelectedMenudIndex_];
    cell->textLabel().setTextColor(ui::Color::black());  // the platform's dark text
    // The extra row gets no checkmark even when it is the current choice.
    bool unlimitedRow = item.hasUnlimited() && path.row == 0;
    cell->accessoryType = path.row == item.curIndex && !unlimitedRow ? ui::TableViewCellAccessoryType::Checkmark
                                                                      : ui::TableViewCellAccessoryType::None;
    cell->textLabel().setText(item.rowText(path.row));
    return cell;
}

void IMPullDownMenu::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    long c = currentSelectedMenudIndex_;
    if (c < 0 || c >= numOfMenu_) return;
    int r = path.row;
    confiMenuWithSelectRow(r);
    IMPullDownMenuItem& item = *array_[c];
    // Stored before the delegate is called, so a delegate that reads the item sees the new choice.
    item.curIndex = r;
    auto d = delegate.lock();
    if (!d) return;
    // The call with user data goes first; the plain one follows only if it returns false.
    if (!d->pullDownMenuDidSelectRowAtColumnRowUserData(*this, c, r, item.rowUserData(r)))
        d->pullDownMenuDidSelectRowAtColumnRow(*this, c, r);
}

void IMPullDownMenu::confiMenuWithSelectRow(int row) {
    long c = currentSelectedMenudIndex_;
    IMPullDownMenuItem& item = *array_[c];
    auto& title = *titles_[c];
    bool unlimitedRow = item.hasUnlimited() && row == 0;
    // Choosing the extra row brings back the column's own title instead of the row's text.
    title.setString(unlimitedRow ? item.title : item.rowText(row));
    // Taken before the animation below, which may shorten the title with dots, so the label keeps
    // the full text.
    columnViews_[c]->setAccessibilityLabel(title.string());
    animateChain(c, false, [this] { show_ = false; });
    auto& indicator = *indicators_[c];
    // Has to follow animateChain, which resizes the title to its new text; the arrow is then set 8
    // points past the new edge.
    indicator.setPosition({title.position().x + title.frame().width() / 2 + 8, indicator.position().y});
}

void IMPullDownMenu::resetDataArray(const Items& items) {
    // An empty array is ignored and the present columns stay.
    if (items.empty()) return;
    animateBackGroundViewShow(false);
    show_ = false;
    animateTableViewShow(false);
    array_ = items;
    numOfMenu_ = static_cast<long>(items.size());
    // The old layers and views must leave the bar before buildColumns clears these lists, or they
    // would stay on screen beneath the new ones.
    for (auto& t : titles_) t->removeFromSuperlayer();
    for (auto& i : indicators_) i->removeFromSuperlayer();
    for (auto& s : separators_) s->removeFromSuperview();
    for (auto& v : columnViews_) v->removeFromSuperview();
    buildColumns();
}

// ---- group

IMPullDownMenuGroup::IMPullDownMenuGroup(const std::vector<std::shared_ptr<IMPullDownMenu>>& menus) {
    for (const auto& m : menus) {
        if (!m) continue;
        menuArray.push_back(m);
        // The menu's pointer back is raw, while the group shares ownership of the menu; the
        // destructor clears it.
        m->myGroup = this;
    }
}

IMPullDownMenuGroup::~IMPullDownMenuGroup() {
    // A menu that has since joined another group keeps its newer pointer.
    for (auto& m : menuArray)
        if (m->myGroup == this) m->myGroup = nullptr;
}

// Folds every menu but the tapped one, which handles its own columns in tapMenu.
void IMPullDownMenuGroup::tapCurMenu(IMPullDownMenu* menu) {
    for (auto& m : menuArray)
        if (m.get() != menu) m->hideOtherPopMenu(-1);
}
