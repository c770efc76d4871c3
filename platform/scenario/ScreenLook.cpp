#include "scenario/ScreenLook.h"

#include "scenario/CoveredLoadingView.h"

#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Control.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/KeyInput.h"
#include "ui/Keyboard.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationBar.h"
#include "ui/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace scenario::look {

namespace {

enum class Fault {
    MissingPicture,
    EndOutOfReach,
    ListStopsShort,
    ControlUnderTabBar,
    RowTextOutside,
    RowLabelOutside,
    SectionViewOverRows,
    BlankWebPage,
    CoveredText,
    StaleBarTitle,
    NoWayOut,
    RowTapHeld,
    TableHeaderOverRows,
    RowControlOutside,
    CoveredInput,
    TableFooterOverRows,
    RowPictureOutside,
    CutBesideRoom,
    OffsetPastEnd
};

constexpr double kAnyDepth = 1e9;

// The reviewed exceptions: a view's type name (it or a view holding it, or the screen whose view
// holds it), or for a missing picture
// the picture's name, that a check leaves alone as long as the fault reaches no further than
// `upTo` points (how far a list's end or a row's text runs past, how much of a control lies under
// the tab bar), and why. With a `label`, only the view of that accessibility label (held as above)
// is left alone.
struct Exception {
    Fault fault;
    const char* name;
    double upTo;
    const char* reason;
    const char* label = nullptr;
};
const std::vector<Exception> kExceptions = {
    {Fault::ControlUnderTabBar, "JobCanInviteView", 3,
     "the select-all button is 52 high in its 49-point bottom bar, as designed: its last 3 points, empty, "
     "lie under the tab bar",
     "全选"},
    {Fault::ListStopsShort, "IMSystemMsgViewController", 48,
     "the system messages' list is the screen's height less 112 points, as designed (the bars' 64 and 48 more), "
     "so it ends 48 points above the foot of its screen, pushed without the tab bar, over its clear background"},
    {Fault::EndOutOfReach, "JobPositionDetailViewController", 49,
     "the position detail's page fills the height below the navigation bar and its 49-point two-button bar lies "
     "over the page's lower part, as designed: the last 49 points of a page taller than the screen lie under it"},
    {Fault::EndOutOfReach, "JobSeekerTableView", 1,
     "the manager tab's resume list leaves 48 points for the 49-point tab bar, as designed: the last "
     "point of its last row lies under it"},
    {Fault::EndOutOfReach, "JobSearchViewController", 50,
     "resume search's free-invitation banner, 50 high and translucent, lies over the results' foot while free "
     "invitations remain, as designed: the last row shows through it, and whole once its close button hides it"},
    {Fault::NoWayOut, "IMAlbumViewController", kAnyDepth,
     "the album picker is dismissed, animated, by its grid's \"完成\" as the chat takes the chosen pictures; the "
     "look after that tap sees it on its way out, its grid already gone"},
    {Fault::TableHeaderOverRows, "OptimizationAnimationView", 10,
     "the optimisation page's 155-point disc is centred in its 180-point header below the 44-point band, as "
     "designed, so the disc's last 9.5 points lie over the first row's top"},
    {Fault::EndOutOfReach, "JobMainSearchViewController", 4,
     "the search home's scroll view is the screen's height less 109 points, as designed, 4 more than the bars "
     "leave: the last 4 points of its content's 11-point bottom margin lie under the tab bar"},
};

bool excepted(Fault fault, const ui::View& view, double depth, const std::string& picture = "") {
    for (const Exception& e : kExceptions) {
        if (e.fault != fault || depth > e.upTo) continue;
        if (!picture.empty() && picture == e.name) return true;
        if (e.label && view.accessibilityLabel() != e.label) continue;
        for (const ui::View* v = &view; v; v = v->superview()) {
            if (v->typeName() == e.name) return true;
            if (const ui::ViewController* screen = v->owningViewController(); screen && screen->typeName() == e.name)
                return true;
        }
    }
    return false;
}

// Less than this (points) is rounding, not a fault.
constexpr double kSlack = 0.5;

// Every view of the window in drawing order (back to front): a view before its subviews, and
// subviews in order.
std::vector<ui::View*> drawingOrder(ui::Window& window) {
    std::vector<ui::View*> out;
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        out.push_back(&v);
        for (auto& s : v.subviews()) walk(*s);
    };
    walk(window);
    return out;
}

std::string rectText(const ui::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g %g; %g %g)", r.x(), r.y(), r.width(), r.height());
    return buf;
}

// The view's type, its text, its window frame, and the named views holding it, nearest first.
std::string where(const ui::View& view, const std::string& text = "") {
    std::string out = view.typeName() + (text.empty() ? "" : " \"" + text + "\"") + " " +
                      rectText(ui::drive::frameInWindow(view));
    int named = 0;
    for (const ui::View* v = view.superview(); v && named < 3; v = v->superview()) {
        const std::string type = v->typeName();
        if (type == "View" || type == "Window") continue;
        out += (named++ == 0 ? " in " : " < ") + type;
    }
    return out;
}

bool inside(const ui::View& view, const ui::View* ancestor) { return ancestor && view.isDescendantOf(ancestor); }

bool inScrollView(const ui::View& view) {
    for (const ui::View* v = view.superview(); v; v = v->superview())
        if (dynamic_cast<const ui::ScrollView*>(v)) return true;
    return false;
}

bool opaque(const ui::View& view) {
    const auto colour = view.backgroundColor();
    return colour && colour->a >= 0.99 && view.alpha() >= 0.99;
}

// Whether what shows of a view lies wholly under an opaque view drawn in front of it (a later
// sibling of it or of a view holding it, or a view those hold), as a page of a screen lies under
// the page brought in front of it, or a screen under a pop-up's panel.
bool hiddenBehind(const ui::View& view) {
    const ui::Rect shown = ui::drive::visibleRect(view);
    std::function<bool(const ui::View&)> covers = [&](const ui::View& front) {
        const ui::Rect at = ui::drive::visibleRect(front);
        if (at.intersection(shown).isEmpty()) return false;
        if (opaque(front) && at.minX() <= shown.minX() + kSlack && at.minY() <= shown.minY() + kSlack &&
            at.maxX() >= shown.maxX() - kSlack && at.maxY() >= shown.maxY() - kSlack)
            return true;
        for (const auto& sub : front.subviews())
            if (covers(*sub)) return true;
        return false;
    };
    for (const ui::View* v = &view; v->superview(); v = v->superview()) {
        const auto& siblings = v->superview()->subviews();
        auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == v; });
        for (auto it = at == siblings.end() ? at : std::next(at); it != siblings.end(); ++it)
            if (covers(**it)) return true;
    }
    return false;
}

// Whether a person sees any of the view: it is visible and not wholly under an opaque view in
// front of it.
bool shows(const ui::View& view) { return ui::drive::isVisible(view) && !hiddenBehind(view); }

// A tab bar that shows and that nothing covers (its middle answers touches), with its place in
// the drawing order; none when no tab bar shows.
struct ShownTabBar {
    ui::View* bar = nullptr;
    size_t order = 0;
    ui::Rect frame;
};

ShownTabBar shownTabBar(ui::Window& window, const std::vector<ui::View*>& order) {
    for (size_t i = 0; i < order.size(); ++i) {
        auto* bar = dynamic_cast<ui::TabBar*>(order[i]);
        if (!bar || !ui::drive::isVisible(*bar)) continue;
        const ui::Rect shown = ui::drive::visibleRect(*bar);
        ui::View* top = window.hitTest({shown.midX(), shown.midY()});
        if (top && (top == bar || top->isDescendantOf(bar))) return {bar, i, ui::drive::frameInWindow(*bar)};
    }
    return {};
}

// Drawn behind the tab bar: earlier in the drawing order and not holding it.
bool behind(const ShownTabBar& tab, size_t index, const ui::View& view) {
    return tab.bar && index < tab.order && !tab.bar->isDescendantOf(&view);
}

// Where a label's text is drawn, in its bounds: the lines it keeps, vertically centred (so a frame
// too short for one line has it run past both edges), aligned in the width.
ui::Rect textRect(const ui::Label& label) {
    const ui::Rect b = label.bounds();
    const ui::Size whole = label.sizeThatFits({b.width(), 0});
    const ui::Label::Lines lines = label.lines();
    int taken = lines.wrapped;
    if (label.numberOfLines() > 0) taken = std::min(taken, label.numberOfLines());
    const double height = taken > 0 ? whole.height * double(lines.drawn.size()) / taken : whole.height;
    const double width = std::min(whole.width, b.width());
    double x = b.x();
    if (label.textAlignment() == ui::TextAlignment::Center) x += (b.width() - width) / 2;
    else if (label.textAlignment() == ui::TextAlignment::Right) x += b.width() - width;
    return {x, b.y() + (b.height() - height) / 2, width, height};
}

// The view of the screen a view belongs to: the outermost view of a view controller holding it that
// is not a navigation or tab container (so a child screen belongs to the screen that holds it).
const ui::View* screenView(const ui::View& view) {
    const ui::View* screen = nullptr;
    for (const ui::View* v = &view; v; v = v->superview()) {
        const ui::ViewController* owner = v->owningViewController();
        if (owner && !dynamic_cast<const ui::NavigationController*>(owner) &&
            !dynamic_cast<const ui::TabBarController*>(owner))
            screen = v;
    }
    return screen;
}

// Whether a view draws anything of its own: a colour, a picture or a background picture.
bool drawsItself(const ui::View& view) {
    if (auto colour = view.backgroundColor(); colour && colour->a > 0) return true;
    if (auto* image = dynamic_cast<const ui::ImageView*>(&view)) return image->currentImage() != nullptr;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) return button->currentBackgroundImage() != nullptr;
    return false;
}

// Whether a view shows anything of its own to a person: what drawsItself says, a text or a
// button's picture.
bool showsSomething(const ui::View& view) {
    if (drawsItself(view) || !view.displayedText().empty()) return true;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) return button->currentImage() != nullptr;
    return false;
}

// Whether a view is a picture a person sees drawn: an image view showing one.
bool isPicture(const ui::View& view) {
    auto* image = dynamic_cast<const ui::ImageView*>(&view);
    return image && image->currentImage() && ui::drive::isVisible(view);
}

// Whether `cover`, or a view holding it that does not hold `view`, lies over all of the view
// holding `view`: a panel laid over the whole of it (a pop-up's box on its dimmed layer, a flow's
// next step) covers what holds the view, not the view within it.
bool overWholeHolder(const ui::View& cover, const ui::View& view) {
    const ui::Rect holder = ui::drive::visibleRect(*view.superview());
    for (const ui::View* v = &cover; v && !view.isDescendantOf(v); v = v->superview()) {
        const ui::Rect at = ui::drive::visibleRect(*v);
        if (at.minX() <= holder.minX() + kSlack && at.minY() <= holder.minY() + kSlack &&
            at.maxX() >= holder.maxX() - kSlack && at.maxY() >= holder.maxY() - kSlack)
            return true;
    }
    return false;
}

// Whether a view is part of a loading view (told apart, CoveredLoadingView.h).
bool inLoadingView(const ui::View& view) {
    for (const ui::View* up = &view; up; up = up->superview())
        if (dynamic_cast<const ui::ProgressHUD*>(up)) return true;
    return false;
}

// Where a view and the views it holds show something, in the window: the box around all of it
// (empty when nothing shows).
ui::Rect shownExtent(const ui::View& view) {
    if (!ui::drive::isVisible(view)) return {};
    ui::Rect out = showsSomething(view) ? ui::drive::visibleRect(view) : ui::Rect();
    for (const auto& sub : view.subviews()) {
        const ui::Rect part = shownExtent(*sub);
        if (part.isEmpty()) continue;
        out = out.isEmpty() ? part : out.unionWith(part);
    }
    return out;
}

// A bar of a list's own screen over its foot: a view of the screen's view, outside the list, that
// draws itself, spans most of the list's width and reaches the list's bottom edge from its lower
// half, and is no part of a scroll view. It covers the list's end when drawn in front of it, and is
// covered by the list's end when drawn behind it beside the list. The tab bar is found apart (ShownTabBar); alerts, sheets, hints and the keyboard
// lie outside the screen's view, and small floating buttons are narrower.
struct OwnBar {
    ui::View* view = nullptr;
    ui::Rect frame;
};

OwnBar ownBar(const std::vector<ui::View*>& order, const ui::ScrollView& list, const ui::Rect& listFrame) {
    constexpr double kMostOfTheWidth = 0.8;
    const ui::View* screen = screenView(list);
    OwnBar found;
    if (!screen) return found;
    bool listDrawn = false;
    for (ui::View* v : order) {
        listDrawn = listDrawn || v == &list;
        if (v == &list || !v->isDescendantOf(screen) || v->isDescendantOf(&list) || list.isDescendantOf(v)) continue;
        // Behind the list, only a bar beside it in its own view: a list floating over the screen
        // (a card) covers what lies behind it.
        if (!listDrawn && v->superview() != list.superview()) continue;
        // A row of another list is no bar.
        if (inScrollView(*v) || !ui::drive::isVisible(*v)) continue;
        bool inTabBar = false;
        for (const ui::View* up = v; up && !inTabBar; up = up->superview())
            inTabBar = dynamic_cast<const ui::TabBar*>(up) != nullptr;
        if (inTabBar) continue;
        // A bar with no background of its own is where its buttons and texts show within it.
        const ui::Rect bar = drawsItself(*v) ? ui::drive::visibleRect(*v)
                                             : shownExtent(*v).intersection(ui::drive::visibleRect(*v));
        if (bar.isEmpty()) continue;
        const double across = std::min(bar.maxX(), listFrame.maxX()) - std::max(bar.minX(), listFrame.minX());
        if (across < kMostOfTheWidth * listFrame.width() || bar.minY() <= listFrame.midY() ||
            bar.minY() >= listFrame.maxY() - kSlack || bar.maxY() < listFrame.maxY() - kSlack)
            continue;
        if (!found.view || bar.minY() < found.frame.minY()) found = {v, bar};
    }
    return found;
}

std::string pictureName(const std::shared_ptr<ui::Image>& image) {
    return image && image->isPlaceholder() ? image->name() : "";
}

}  // namespace

std::string missingPicture(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        std::string name;
        if (auto* image = dynamic_cast<ui::ImageView*>(v)) name = pictureName(image->currentImage());
        else if (auto* button = dynamic_cast<ui::Button*>(v)) name = pictureName(button->currentBackgroundImage());
        if (name.empty() || !shows(*v) || excepted(Fault::MissingPicture, *v, kAnyDepth, name)) continue;
        return where(*v) + " shows \"" + name + "\", which the resources lack";
    }
    return "";
}

std::string missingPictureLookedUp(size_t from) {
    const std::vector<std::string>& missed = ui::Image::missedNames();
    for (size_t i = from; i < missed.size(); ++i) {
        const std::string& name = missed[i];
        bool excused = false;
        for (const Exception& e : kExceptions) excused = excused || (e.fault == Fault::MissingPicture && name == e.name);
        if (!excused) return "the picture \"" + name + "\" was looked up, which the resources lack";
    }
    return "";
}

std::string endOutOfReach(ui::Window& window) {
    const auto order = drawingOrder(window);
    const ShownTabBar tab = shownTabBar(window, order);
    for (size_t i = 0; i < order.size(); ++i) {
        auto* scroll = dynamic_cast<ui::ScrollView*>(order[i]);
        // A scroll view inside another one is brought into view by it.
        if (!scroll || !shows(*scroll) || inScrollView(*scroll)) continue;
        const ui::Rect frame = ui::drive::frameInWindow(*scroll);
        double limit = window.bounds().maxY();
        std::string below = "the window's bottom";
        bool byBar = false;
        const bool underBar = behind(tab, i, *scroll) && tab.frame.minY() < limit && frame.maxX() > tab.frame.minX() &&
                              frame.minX() < tab.frame.maxX();
        if (underBar) limit = tab.frame.minY(), below = "the tab bar's top", byBar = true;
        if (const OwnBar bar = ownBar(order, *scroll, frame); bar.view && bar.frame.minY() < limit)
            limit = bar.frame.minY(), below = "the top of " + where(*bar.view), byBar = true;
        // Where the content ends at its lowest in the window: scrolled to the end, or where it
        // stops when it is shorter than the view. Behind a bar, where the view lets it end once it
        // has grown: a short list laid under a bar hides the rows it gets later.
        const ui::EdgeInsets inset = scroll->contentInset();
        const double viewEnd = frame.maxY() - inset.bottom;
        const double contentEnd = frame.minY() + std::min(inset.top + scroll->contentSize().height,
                                                          frame.height() - inset.bottom);
        // A pager (a picture browser) does not grow downwards.
        const bool pager = scroll->isPagingEnabled() || scroll->contentSize().width > frame.width() + kSlack;
        const bool byView = byBar && !pager && contentEnd <= limit + kSlack;
        const double end = byView ? viewEnd : contentEnd;
        if (end <= limit + kSlack || excepted(Fault::EndOutOfReach, *scroll, end - limit)) continue;
        char detail[64];
        std::snprintf(detail, sizeof detail, byView ? " lets its content end at %g, below " : " ends its content at %g, below ", end);
        char at[32];
        std::snprintf(at, sizeof at, " at %g", limit);
        return where(*scroll) + detail + below + at;
    }
    return "";
}

namespace {

// A line a point thick at most, across or down.
bool isHairline(const ui::Rect& shown) { return shown.height() <= 1 + kSlack || shown.width() <= 1 + kSlack; }

// The highest-beginning view that shows something in the band below a list and begins there,
// outside the list; nullptr when none does.
const ui::View* firstShownInBand(const std::vector<ui::View*>& order, const ui::ScrollView& list, const ui::Rect& band) {
    const ui::View* first = nullptr;
    double top = 0;
    for (ui::View* v : order) {
        if (v == &list || v->isDescendantOf(&list) || list.isDescendantOf(v) || !showsSomething(*v)) continue;
        const ui::Rect shown = ui::drive::visibleRect(*v);
        const ui::Rect in = shown.intersection(band);
        if (in.isEmpty() || in.height() <= kSlack || shown.minY() < band.minY() - kSlack) continue;
        // A hairline (a list's closing line) marks an end; it shows nothing that ends the list there.
        if (isHairline(shown)) continue;
        if (!first || shown.minY() < top) first = v, top = shown.minY();
    }
    return first;
}

}  // namespace

std::string listStopsShort(ui::Window& window) {
    // Farther than this above the foot is a fault; some screens end their list this much short by
    // their own geometry, over their grey background.
    constexpr double kShortBy = 20;
    const auto order = drawingOrder(window);
    const ShownTabBar tab = shownTabBar(window, order);
    // The main list of each screen: the lowest-ending scroll view spanning the screen's width.
    std::vector<std::pair<const ui::View*, ui::ScrollView*>> lists;
    for (ui::View* v : order) {
        auto* scroll = dynamic_cast<ui::ScrollView*>(v);
        if (!scroll || !shows(*scroll) || inScrollView(*scroll)) continue;
        const ui::View* screen = screenView(*scroll);
        if (!screen) continue;
        const ui::Rect frame = ui::drive::frameInWindow(*scroll);
        const ui::Rect across = ui::drive::frameInWindow(*screen);
        if (std::abs(frame.minX() - across.minX()) > kSlack || std::abs(frame.maxX() - across.maxX()) > kSlack) continue;
        auto same = std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.first == screen; });
        if (same == lists.end()) lists.emplace_back(screen, scroll);
        else if (frame.maxY() > ui::drive::frameInWindow(*same->second).maxY()) same->second = scroll;
    }
    for (const auto& [screen, list] : lists) {
        const ui::Rect frame = ui::drive::frameInWindow(*list);
        double foot = std::min(ui::drive::frameInWindow(*screen).maxY(), window.bounds().maxY());
        std::string below = "the bottom of its screen's view";
        if (tab.bar && tab.frame.minY() < foot && tab.frame.maxX() > frame.minX() && tab.frame.minX() < frame.maxX())
            foot = tab.frame.minY(), below = "the tab bar's top";
        if (const ui::Keyboard& keyboard = ui::Keyboard::shared(); keyboard.isVisible() && keyboard.frame().minY() < foot)
            foot = keyboard.frame().minY(), below = "the keyboard's top";
        const double gap = foot - frame.maxY();
        if (gap <= kShortBy + kSlack || excepted(Fault::ListStopsShort, *list, gap)) continue;
        // A list with nothing in it yet (a hairline footer at most, as while its first page
        // loads) shows no band.
        if (list->contentSize().height <= 1 + kSlack) continue;
        // A list sized to its content (a form of a few rows) ends where its rows do.
        const ui::EdgeInsets inset = list->contentInset();
        if (std::abs(list->contentSize().height + inset.top + inset.bottom - frame.height()) <= kSlack) continue;
        // Something shown in the band (a bar, a button, a text) that begins there: the list ends
        // where it does for it, unless it begins farther down than the list may stop short. A
        // background behind the whole screen is not such a thing.
        const ui::Rect band(frame.minX(), frame.maxY(), frame.width(), gap);
        const ui::View* first = firstShownInBand(order, *list, band);
        const double top = first ? ui::drive::visibleRect(*first).minY() : foot;
        const double shortBy = top - frame.maxY();
        if (first && (shortBy <= kShortBy + kSlack || excepted(Fault::ListStopsShort, *list, shortBy))) continue;
        if (first) below = "the top of " + where(*first), foot = top;
        char detail[96];
        std::snprintf(detail, sizeof detail, " stops at %g, %g points above ", frame.maxY(), shortBy);
        char at[32];
        std::snprintf(at, sizeof at, " at %g", foot);
        return where(*list) + detail + below + at + ", with nothing shown between";
    }
    return "";
}

std::string controlUnderTabBar(ui::Window& window) {
    const auto order = drawingOrder(window);
    const ShownTabBar tab = shownTabBar(window, order);
    if (!tab.bar) return "";
    for (size_t i = 0; i < tab.order; ++i) {
        ui::View* shown = order[i];
        auto* label = dynamic_cast<ui::Label*>(shown);
        const bool told = dynamic_cast<ui::Control*>(shown) || (label && !label->text().empty());
        if (!told || inside(*shown, tab.bar) || !behind(tab, i, *shown) || inScrollView(*shown)) continue;
        const ui::Rect under = ui::drive::visibleRect(*shown).intersection(tab.frame);
        if (under.width() <= kSlack || under.height() <= kSlack) continue;
        // A control of a control (a button's parts, its title) is told once, by the outer one.
        bool outer = true;
        for (const ui::View* v = shown->superview(); v && outer; v = v->superview())
            if (dynamic_cast<const ui::Control*>(v)) outer = false;
        if (!outer || excepted(Fault::ControlUnderTabBar, *shown, under.height())) continue;
        return where(*shown, shown->displayedText()) + " lies under the tab bar at " + rectText(tab.frame);
    }
    return "";
}

namespace {

// The list row (or grid cell) that holds the view, if any.
const ui::View* rowHolding(const ui::View& view) {
    for (const ui::View* up = view.superview(); up; up = up->superview())
        if (dynamic_cast<const ui::TableViewCell*>(up) || dynamic_cast<const ui::CollectionViewCell*>(up)) return up;
    return nullptr;
}

// Whether a view of a shown row would show but for clipping: it and what holds it are neither
// hidden nor transparent. A label wholly outside its row is cut away by it, a fault all the same.
bool shownButForClipping(const ui::View& view, const ui::View& row) {
    for (const ui::View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    return shows(row);
}

}  // namespace

std::string rowTextOutside(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* label = dynamic_cast<ui::Label*>(v);
        if (!label || label->text().empty()) continue;
        const ui::View* row = rowHolding(*label);
        if (!row || !shownButForClipping(*label, *row)) continue;
        const ui::Rect text = label->convertRectTo(textRect(*label), nullptr);
        const ui::Rect bounds = ui::drive::frameInWindow(*row);
        const double past = std::max({bounds.minX() - text.minX(), text.maxX() - bounds.maxX(),
                                      bounds.minY() - text.minY(), text.maxY() - bounds.maxY()});
        if (past <= kSlack || excepted(Fault::RowTextOutside, *label, past)) continue;
        return where(*label, label->text()) + " draws its text at " + rectText(text) + ", outside its row " +
               rectText(bounds);
    }
    return "";
}

std::string rowLabelOutside(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* label = dynamic_cast<ui::Label*>(v);
        if (!label || label->text().empty()) continue;
        const ui::View* row = rowHolding(*label);
        if (!row || !shownButForClipping(*label, *row)) continue;
        const ui::Rect frame = ui::drive::frameInWindow(*label);
        const ui::Rect bounds = ui::drive::frameInWindow(*row);
        const double past = std::max({bounds.minX() - frame.minX(), frame.maxX() - bounds.maxX(),
                                      bounds.minY() - frame.minY(), frame.maxY() - bounds.maxY()});
        if (past <= kSlack || excepted(Fault::RowLabelOutside, *label, past)) continue;
        return where(*label, label->text()) + " runs outside its row " + rectText(bounds);
    }
    return "";
}

namespace {

// What `part` (a list's header or footer view) shows, it or a view it holds wherever it reaches
// (a view running past its frame included, unless the frame clips it), lying over one of `rows`:
// the fault's words, `what` naming the part; empty when nothing does.
std::string shownOverRows(const ui::View& part, const std::vector<ui::TableViewCell*>& rows, Fault fault,
                          const std::string& what) {
    std::string found;
    std::function<void(const ui::View&)> walk = [&](const ui::View& shown) {
        if (!found.empty() || !ui::drive::isVisible(shown)) return;
        if (showsSomething(shown)) {
            const ui::Rect at = ui::drive::visibleRect(shown);
            for (ui::TableViewCell* row : rows) {
                const ui::Rect over = at.intersection(ui::drive::visibleRect(*row));
                if (over.width() <= kSlack || over.height() <= kSlack || excepted(fault, shown, over.height()))
                    continue;
                char points[32];
                std::snprintf(points, sizeof points, " lies %g points over ", over.height());
                found = where(shown, shown.displayedText()) + " of " + what + points + where(*row);
                return;
            }
        }
        for (const auto& sub : shown.subviews()) walk(*sub);
    };
    walk(part);
    return found;
}

}  // namespace

std::string sectionViewOverRows(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* table = dynamic_cast<ui::TableView*>(v);
        if (!table || !shows(*table)) continue;
        const std::vector<ui::TableViewCell*> rows = table->visibleCells();
        for (int section = 0; section < table->numberOfSections(); ++section) {
            for (ui::View* part : {table->headerViewForSection(section), table->footerViewForSection(section)}) {
                if (!part) continue;
                const char* kind = part == table->headerViewForSection(section) ? "header" : "footer";
                const std::string what = "section " + std::to_string(section) + "'s " + kind;
                if (auto found = shownOverRows(*part, rows, Fault::SectionViewOverRows, what); !found.empty())
                    return found;
            }
        }
    }
    return "";
}

namespace {

// The nearest scroll view holding a view, if any.
const ui::View* scrollerHolding(const ui::View& view) {
    for (const ui::View* v = view.superview(); v; v = v->superview())
        if (dynamic_cast<const ui::ScrollView*>(v)) return v;
    return nullptr;
}

// Whether a touch at the middle of what shows of `target` reaches it (or a view it holds) by hit
// testing in `within`.
bool reachable(ui::View& within, const ui::View& target) {
    const ui::Rect shown = ui::drive::visibleRect(target);
    if (shown.isEmpty()) return false;
    const ui::View* hit = within.hitTest(within.convertPointFrom({shown.midX(), shown.midY()}, nullptr));
    return hit && (hit == &target || hit->isDescendantOf(&target));
}

// Whether a view answers a person's tap as a way on or out: an enabled control (a button, a tab; not
// a field or a switch), a tap recognizer, or a list whose rows take taps (by a shown row).
const ui::View* wayOn(const ui::View& view) {
    if (auto* control = dynamic_cast<const ui::Control*>(&view);
        control && !dynamic_cast<const ui::TextField*>(control) && !dynamic_cast<const ui::Switch*>(control))
        return control->isEnabled() ? &view : nullptr;
    for (const auto& g : view.gestureRecognizers())
        if (g->isEnabled() && dynamic_cast<const ui::TapGestureRecognizer*>(g.get())) return &view;
    if (auto* table = dynamic_cast<const ui::TableView*>(&view); table && table->allowsSelection)
        for (ui::TableViewCell* row : table->visibleCells())
            if (ui::drive::isVisible(*row)) return row;
    if (auto* grid = dynamic_cast<const ui::CollectionView*>(&view); grid && grid->allowsSelection)
        for (ui::CollectionViewCell* cell : grid->visibleCells())
            if (ui::drive::isVisible(*cell)) return cell;
    return nullptr;
}

}  // namespace

// Where a control hides what lies under it: all of it when it is opaque, else its own title and
// picture (a see-through panel taking taps around a pop-up hides nothing).
ui::Rect controlCover(const ui::View& control) {
    if (opaque(control)) return ui::drive::visibleRect(control);
    ui::Rect out;
    for (const auto& part : control.subviews()) {
        auto* label = dynamic_cast<const ui::Label*>(part.get());
        auto* image = dynamic_cast<const ui::ImageView*>(part.get());
        if (!(label && !label->text().empty()) && !(image && image->currentImage())) continue;
        const ui::Rect shown = ui::drive::visibleRect(*part);
        if (!shown.isEmpty()) out = out.isEmpty() ? shown : out.unionWith(shown);
    }
    return out;
}

namespace {

// Whether `over` may cover the label's text: a control of the label's own view (a pop-up's lies
// elsewhere), an opaque sibling, or a picture of the label's screen drawn over it (a control's own
// picture is told by the control, a loading view's by the loading view's check, and a pop-up's
// laid over all of the label's view covers that view). What it covers is controlCover's for a
// control, else all of it.
bool mayCoverText(const ui::Label& label, const ui::View& over) {
    if (dynamic_cast<const ui::Control*>(&over)) return over.isDescendantOf(label.superview());
    if (over.superview() == label.superview() && opaque(over)) return true;
    if (!isPicture(over) || inLoadingView(over) || overWholeHolder(over, label)) return false;
    for (const ui::View* up = over.superview(); up; up = up->superview())
        if (dynamic_cast<const ui::Control*>(up)) return false;
    return true;
}

// Whether a row's text lies wholly under an opaque control of its own view drawn after it: shown
// in its place on purpose (a row's button shown over its date), the text is hidden, not cut.
bool textHidden(const ui::Rect& text, const ui::Label& label, const std::vector<ui::View*>& order, size_t from) {
    if (!rowHolding(label)) return false;
    for (size_t j = from; j < order.size(); ++j) {
        const ui::View& over = *order[j];
        if (!dynamic_cast<const ui::Control*>(&over) || !opaque(over) || !over.isDescendantOf(label.superview()) ||
            !ui::drive::isVisible(over))
            continue;
        const ui::Rect at = ui::drive::visibleRect(over);
        if (at.minX() <= text.minX() + kSlack && at.minY() <= text.minY() + kSlack &&
            at.maxX() >= text.maxX() - kSlack && at.maxY() >= text.maxY() - kSlack)
            return true;
    }
    return false;
}

// Where a view is drawn in the window now (a view fading out is drawn till its fade ends, though
// it takes no touch); empty when nothing of it is drawn.
ui::Rect drawnRect(const ui::View& view) {
    const ui::Window* w = view.window();
    if (!w) return {};
    ui::Rect r = ui::drive::frameInWindow(view);
    for (const ui::View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->layer().presentationOpacity() < 0.01) return {};
        if (v->clipsToBounds() || v == w) r = r.intersection(ui::drive::frameInWindow(*v));
        if (r.isEmpty()) return {};
    }
    return r.intersection(ui::Screen::main().bounds());
}

// What of the text a picture of another screen, or of none (a view laid on the window itself),
// hides while a touch there still reaches the text's screen: a picture left behind, or one fading
// out over the screen a person already works with. Empty when it hides none of it.
ui::Rect strayPictureOver(ui::Window& window, const ui::View* screen, const ui::View& over, const ui::Rect& text) {
    auto* image = dynamic_cast<const ui::ImageView*>(&over);
    if (!image || !image->currentImage() || inLoadingView(over)) return {};
    const ui::Rect hidden = drawnRect(over).intersection(text);
    if (hidden.width() <= kSlack || hidden.height() <= kSlack) return {};
    const ui::View* hit = window.hitTest({hidden.midX(), hidden.midY()});
    return hit && screenView(*hit) == screen ? hidden : ui::Rect();
}

}  // namespace

std::string coveredText(ui::Window& window) {
    const auto order = drawingOrder(window);
    std::vector<const ui::View*> screens(order.size());
    for (size_t i = 0; i < order.size(); ++i) screens[i] = screenView(*order[i]);
    // What each possible cover covers, found when first asked.
    std::vector<std::optional<ui::Rect>> extents(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        auto* label = dynamic_cast<ui::Label*>(order[i]);
        if (!label || label->text().empty() || !screens[i] || !shows(*label)) continue;
        const ui::Rect text =
            label->convertRectTo(textRect(*label), nullptr).intersection(ui::drive::visibleRect(*label));
        if (text.isEmpty()) continue;
        const ui::View* scroller = scrollerHolding(*label);
        for (size_t j = i + 1; j < order.size(); ++j) {
            ui::View* over = order[j];
            if (screens[j] != screens[i]) {
                const ui::Rect hidden = strayPictureOver(window, screens[i], *over, text);
                if (hidden.isEmpty() || excepted(Fault::CoveredText, *label, hidden.width())) continue;
                return where(*label, label->text()) + " has its text at " + rectText(text) +
                       " covered by a picture drawn over its screen, which a touch there still reaches: " + where(*over);
            }
            if (!mayCoverText(*label, *over)) continue;
            if (!extents[j])
                extents[j] = dynamic_cast<ui::Control*>(over) ? controlCover(*over) : ui::drive::visibleRect(*over);
            const ui::Rect covering = *extents[j];
            const ui::Rect hidden = covering.intersection(text);
            if (hidden.width() <= kSlack || hidden.height() <= kSlack || over->isDescendantOf(label) ||
                label->isDescendantOf(over) || (scroller && !over->isDescendantOf(scroller)) ||
                excepted(Fault::CoveredText, *label, hidden.width()))
                continue;
            if (textHidden(text, *label, order, i + 1)) break;
            return where(*label, label->text()) + " has its text at " + rectText(text) + " covered by " +
                   where(*over, over->displayedText());
        }
    }
    return "";
}

namespace {

// A bar whose title label shows other words than its top item's title.
std::string staleTitle(ui::NavigationBar& bar, const ui::NavigationItem& top) {
    if (top.titleView()) return "";
    auto* label = dynamic_cast<ui::Label*>(bar.titleViewShown());
    const std::string shown = label ? label->text() : "";
    if (shown == top.title() || excepted(Fault::StaleBarTitle, bar, kAnyDepth)) return "";
    return where(bar) + "'s title is \"" + top.title() + "\" but shows \"" + shown + "\"";
}

}  // namespace

std::string staleBarTitle(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* bar = dynamic_cast<ui::NavigationBar*>(v);
        if (!bar || !bar->topItem() || !shows(*bar)) continue;
        const ui::NavigationItem& top = *bar->topItem();
        if (auto found = staleTitle(*bar, top); !found.empty()) return found;
        for (const auto& [items, views, side] :
             {std::tuple(&top.leftBarButtonItems(), &bar->leftViews(), "left"),
              std::tuple(&top.rightBarButtonItems(), &bar->rightViews(), "right")}) {
            for (size_t k = 0; k < items->size(); ++k) {
                const ui::BarButtonItem& item = *(*items)[k];
                if (item.customView) continue;
                auto* button = k < views->size() ? dynamic_cast<ui::Button*>((*views)[k].get()) : nullptr;
                const std::string shown = button ? button->title(ui::StateNormal) : "";
                if (shown == item.title || excepted(Fault::StaleBarTitle, *bar, kAnyDepth)) continue;
                return where(*bar) + "'s " + side + " item titled \"" + item.title + "\" shows \"" + shown + "\"";
            }
        }
    }
    return "";
}

std::string noWayOut(ui::Window& window) {
    // The view of a presented screen drawn last.
    ui::ViewController* front = nullptr;
    for (ui::View* v : drawingOrder(window))
        if (ui::ViewController* screen = v->owningViewController();
            screen && screen->presentingViewController() && screen->view().get() == v)
            front = screen;
    if (!front) return "";
    // While a loading view shows, the person waits for it.
    for (ui::ProgressHUD* hud : ui::drive::findAll<ui::ProgressHUD>(window))
        if (ui::drive::isVisible(*hud)) return "";
    ui::View& view = *front->view();
    if (!ui::drive::isVisible(view)) return "";
    bool found = false;
    std::function<void(const ui::View&)> walk = [&](const ui::View& shown) {
        if (found || !ui::drive::isVisible(shown)) return;
        if (const ui::View* way = wayOn(shown); way && reachable(view, *way)) {
            found = true;
            return;
        }
        for (const auto& sub : shown.subviews()) walk(*sub);
    };
    walk(view);
    if (found || excepted(Fault::NoWayOut, view, kAnyDepth)) return "";
    return front->typeName() + " " + rectText(ui::drive::frameInWindow(view)) +
           " shows no button, tap or list row a person can reach to leave it";
}

std::string rowTapHeld(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* table = dynamic_cast<ui::TableView*>(v);
        if (!table || !table->allowsSelection || table->isEditing() || table->tableDelegate.expired() ||
            !shows(*table))
            continue;
        for (ui::TableViewCell* row : table->visibleCells()) {
            std::string found;
            std::function<void(ui::View&)> walk = [&](ui::View& shown) {
                if (!found.empty() || !ui::drive::isVisible(shown)) return;
                if (!shown.displayedText().empty()) {
                    const ui::Rect at = ui::drive::visibleRect(shown);
                    ui::View* touched = window.touchedView({at.midX(), at.midY()});
                    // Covered by something outside the row: another check's.
                    if (touched && touched->isDescendantOf(row))
                        for (ui::View* up = touched; up && up != row; up = up->superview())
                            if (auto* control = dynamic_cast<ui::Control*>(up);
                                control && !control->isEnabled() && !excepted(Fault::RowTapHeld, shown, kAnyDepth)) {
                                found = where(shown, shown.displayedText()) + " lies under the disabled " +
                                        where(*up) + ", which keeps the touch from its row " + where(*row);
                                return;
                            }
                }
                for (const auto& sub : shown.subviews()) walk(*sub);
            };
            walk(*row);
            if (!found.empty()) return found;
        }
    }
    return "";
}

std::string tableHeaderOverRows(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* table = dynamic_cast<ui::TableView*>(v);
        if (!table || !shows(*table) || !table->tableHeaderView()) continue;
        if (auto found = shownOverRows(*table->tableHeaderView(), table->visibleCells(), Fault::TableHeaderOverRows,
                                       "the list's header");
            !found.empty())
            return found;
    }
    return "";
}

std::string tableFooterOverRows(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* table = dynamic_cast<ui::TableView*>(v);
        if (!table || !shows(*table) || !table->tableFooterView()) continue;
        if (auto found = shownOverRows(*table->tableFooterView(), table->visibleCells(), Fault::TableFooterOverRows,
                                       "the list's footer");
            !found.empty())
            return found;
    }
    return "";
}

namespace {

// How much of `frame` lies outside `bounds`, as a share of its area (1 when wholly outside).
double shareOutside(const ui::Rect& frame, const ui::Rect& bounds) {
    const double area = frame.width() * frame.height();
    if (area <= 0) return 0;
    const ui::Rect in = frame.intersection(bounds);
    return 1 - (in.isEmpty() ? 0 : in.width() * in.height()) / area;
}

// How far a frame lies past the row's edge at its farthest.
double pastRow(const ui::Rect& frame, const ui::Rect& bounds) {
    return std::max({bounds.minX() - frame.minX(), frame.maxX() - bounds.maxX(), bounds.minY() - frame.minY(),
                     frame.maxY() - bounds.maxY()});
}

// Half or more outside its row: a picture or a check box a person no longer sees whole in its row.
constexpr double kHalfOutside = 0.5 - 1e-6;

}  // namespace

std::string rowPictureOutside(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* image = dynamic_cast<ui::ImageView*>(v);
        if (!image || !image->currentImage()) continue;
        // A control's own picture is told by the control (rowControlOutside).
        bool inControl = false;
        for (const ui::View* up = v->superview(); up && !inControl; up = up->superview())
            inControl = dynamic_cast<const ui::Control*>(up) != nullptr;
        const ui::View* row = rowHolding(*image);
        if (inControl || !row || !shownButForClipping(*image, *row)) continue;
        const ui::Rect frame = ui::drive::frameInWindow(*image);
        const ui::Rect bounds = ui::drive::frameInWindow(*row);
        if (frame.isEmpty() || shareOutside(frame, bounds) < kHalfOutside ||
            excepted(Fault::RowPictureOutside, *image, pastRow(frame, bounds)))
            continue;
        return where(*image) + " lies half or more outside its row " + rectText(bounds);
    }
    return "";
}

std::string rowControlOutside(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* control = dynamic_cast<ui::Control*>(v);
        if (!control || !control->displayedText().empty() || !showsSomething(*control)) continue;
        const ui::View* row = rowHolding(*control);
        if (!row || !shownButForClipping(*control, *row)) continue;
        const ui::Rect frame = ui::drive::frameInWindow(*control);
        const ui::Rect bounds = ui::drive::frameInWindow(*row);
        if (frame.isEmpty() || shareOutside(frame, bounds) < kHalfOutside ||
            excepted(Fault::RowControlOutside, *control, pastRow(frame, bounds)))
            continue;
        return where(*control) + (frame.intersection(bounds).isEmpty() ? " lies wholly outside its row "
                                                                       : " lies half or more outside its row ") +
               rectText(bounds);
    }
    return "";
}

std::string coveredInput(ui::Window& window) {
    const auto order = drawingOrder(window);
    for (size_t i = 0; i < order.size(); ++i) {
        ui::View* input = order[i];
        auto* text = dynamic_cast<ui::TextView*>(input);
        // The input being typed into is the edited-input check's (EditedInput.h).
        if (!(dynamic_cast<ui::TextField*>(input) || (text && text->isEditable())) || !ui::drive::isVisible(*input) ||
            ui::keyinput::focusedInput() == input)
            continue;
        const ui::View* holder = input->superview();
        const ui::View* screen = screenView(*input);
        const ui::Rect shown = ui::drive::visibleRect(*input);
        if (!holder || shown.isEmpty()) continue;
        const double midX = shown.midX(), midY = shown.midY();
        for (size_t j = i + 1; j < order.size(); ++j) {
            ui::View* cover = order[j];
            // An opaque view or a picture of the input's screen, drawn after it.
            if (cover->isDescendantOf(input) || !ui::drive::isVisible(*cover)) continue;
            if (!cover->isDescendantOf(holder) && (!screen || screenView(*cover) != screen)) continue;
            const auto colour = cover->backgroundColor();
            if (!(colour && colour->a >= 0.99) && !isPicture(*cover)) continue;
            // A loading view over a form is told apart (CoveredLoadingView.h).
            const bool loading = inLoadingView(*cover);
            const ui::Rect over = ui::drive::visibleRect(*cover);
            if (loading || !(over.minX() <= midX && midX <= over.maxX() && over.minY() <= midY && midY <= over.maxY()) ||
                overWholeHolder(*cover, *input))
                continue;
            if (excepted(Fault::CoveredInput, *input, kAnyDepth)) break;
            return where(*input, input->displayedText()) + " is covered by " + where(*cover, cover->displayedText()) +
                   ", drawn over it";
        }
    }
    return "";
}

std::string blankWebPage(ui::Window& window, bool requestsInFlight) {
    for (ui::View* v : drawingOrder(window)) {
        auto* page = dynamic_cast<ui::WebView*>(v);
        if (!page || page->isLoading() || !shows(*page)) continue;
        std::string fault;
        // A failed load is the screen's to show.
        if (const auto& end = page->lastLoadEnd(); end && !end->failed && page->pageItems().empty())
            fault = " ended loading " + (page->currentURL().empty() ? std::string("its HTML") : page->currentURL()) +
                    " and shows no text and no link";
        else if (!requestsInFlight && page->loads().empty() && page->htmlLoads().empty())
            fault = " was never asked for a page, and no request of the app is in flight";
        if (fault.empty() || excepted(Fault::BlankWebPage, *page, kAnyDepth)) continue;
        return where(*page) + fault;
    }
    return "";
}

namespace {

// The width a one-line label could show its text in: in a navigation bar it titles, the room
// between the bar's items (or its edges), less what else its title view takes; elsewhere, its
// holder's span along the label's line between the nearest views beside it that show something
// (what lies across the label itself, a background, bounds nothing), taken on the side its
// alignment grows toward (both sides alike for a centred label). In the window, within what shows
// of the holder; with the edges of that span, for the message.
struct Room {
    double width, left, right;
};

Room roomBeside(const ui::Label& label) {
    const ui::Rect at = ui::drive::frameInWindow(label);
    for (const ui::View* v = &label; v; v = v->superview())
        if (auto* bar = dynamic_cast<const ui::NavigationBar*>(v->superview()); bar && bar->titleViewShown() == v) {
            const ui::Rect edges = ui::drive::visibleRect(*bar);
            double left = edges.minX(), right = edges.maxX();
            for (const auto& item : bar->leftViews())
                if (ui::drive::isVisible(*item)) left = std::max(left, ui::drive::frameInWindow(*item).maxX());
            for (const auto& item : bar->rightViews())
                if (ui::drive::isVisible(*item)) right = std::min(right, ui::drive::frameInWindow(*item).minX());
            // A label within a title view could grow by what the bar leaves free beside that view.
            const double spare = std::max(0.0, (right - left) - ui::drive::frameInWindow(*v).width());
            return {at.width() + spare, left, right};
        }
    const ui::View* holder = label.superview();
    const ui::Rect span = ui::drive::visibleRect(*holder);
    double left = span.minX(), right = span.maxX();
    for (const auto& sibling : holder->subviews()) {
        if (sibling.get() == &label) continue;
        const ui::Rect shown = shownExtent(*sibling);
        if (shown.isEmpty() || shown.maxY() <= at.minY() + kSlack || shown.minY() >= at.maxY() - kSlack) continue;
        if (shown.maxX() <= at.midX()) left = std::max(left, shown.maxX());
        else if (shown.minX() >= at.midX()) right = std::min(right, shown.minX());
        else if (shown.minX() > at.minX() + kSlack || shown.maxX() < at.maxX() - kSlack)
            // Over part of the label (a badge, a button beside the text): the label keeps its own box.
            return {at.width(), at.minX(), at.maxX()};
    }
    switch (label.textAlignment()) {
    case ui::TextAlignment::Center:
        return {at.width() + 2 * std::max(0.0, std::min(at.minX() - left, right - at.maxX())), left, right};
    case ui::TextAlignment::Right: return {at.maxX() - left, left, at.maxX()};
    default: return {right - at.minX(), at.minX(), right};
    }
}

}  // namespace

std::string cutBesideRoom(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* label = dynamic_cast<ui::Label*>(v);
        if (!label || label->text().empty() || label->numberOfLines() != 1 || !label->superview()) continue;
        const ui::LineBreakMode mode = label->lineBreakMode();
        if (mode != ui::LineBreakMode::TruncatingTail && mode != ui::LineBreakMode::TruncatingMiddle &&
            mode != ui::LineBreakMode::TruncatingHead)
            continue;
        // A text of several lines cut to one needs lines, not width.
        if (label->text().find_first_of("\r\n") != std::string::npos) continue;
        if (!label->isTruncated() || !shows(*label)) continue;
        const double needs = label->sizeThatFits({0, 0}).width;
        const auto [room, left, right] = roomBeside(*label);
        if (needs > room + kSlack || excepted(Fault::CutBesideRoom, *label, room - needs)) continue;
        char detail[128];
        std::snprintf(detail, sizeof detail, " is cut to %g points though it needs %g and %g lie free (%g to %g)",
                      ui::drive::frameInWindow(*label).width(), needs, room, left, right);
        return where(*label, label->text()) + detail;
    }
    return "";
}

std::string offsetPastEnd(ui::Window& window) {
    const ui::Keyboard& keyboard = ui::Keyboard::shared();
    for (ui::View* v : drawingOrder(window)) {
        auto* scroll = dynamic_cast<ui::ScrollView*>(v);
        if (!scroll || scroll->isDragging() || scroll->isDecelerating() || !shows(*scroll)) continue;
        // Content a screen scrolls up out of the keyboard's way may stand past its end by as much as
        // the keyboard covers of the view.
        double covered = 0;
        if (keyboard.isVisible())
            covered = std::max(0.0, ui::drive::frameInWindow(*scroll).maxY() - keyboard.frame().minY());
        const ui::Point at = scroll->contentOffset(), end = scroll->maximumOffset();
        const double past = std::max(at.y - end.y - covered, at.x - end.x);
        if (past <= kSlack || excepted(Fault::OffsetPastEnd, *scroll, past)) continue;
        char detail[160];
        std::snprintf(detail, sizeof detail,
                      " rests at offset (%g %g), %g points past the end of its content (%g high, %g wide)", at.x,
                      at.y, past, scroll->contentSize().height, scroll->contentSize().width);
        return where(*scroll) + detail;
    }
    return "";
}

std::string firstFault(ui::Window& window, bool requestsInFlight) {
    window.layoutIfNeeded();
    if (auto found = missingPicture(window); !found.empty()) return "a picture is missing: " + found;
    if (auto found = endOutOfReach(window); !found.empty()) return "a list's end cannot show: " + found;
    if (auto found = listStopsShort(window); !found.empty()) return "a list stops short: " + found;
    if (auto found = controlUnderTabBar(window); !found.empty())
        return "a control or a text is under the tab bar: " + found;
    if (auto found = rowTextOutside(window); !found.empty()) return "a row's text runs outside it: " + found;
    if (auto found = rowLabelOutside(window); !found.empty()) return "a row's label runs outside it: " + found;
    if (auto found = sectionViewOverRows(window); !found.empty())
        return "a section's header or footer lies over a row: " + found;
    if (auto found = coveredText(window); !found.empty()) return "a text is covered: " + found;
    if (auto found = staleBarTitle(window); !found.empty()) return "a bar shows an old title: " + found;
    if (auto found = noWayOut(window); !found.empty()) return "a screen has no way out: " + found;
    if (auto found = rowTapHeld(window); !found.empty()) return "a disabled control keeps a row's tap: " + found;
    if (auto found = tableHeaderOverRows(window); !found.empty()) return "a list's header lies over a row: " + found;
    if (auto found = rowControlOutside(window); !found.empty()) return "a row's control lies outside it: " + found;
    if (auto found = coveredInput(window); !found.empty()) return "an input is covered: " + found;
    if (auto found = tableFooterOverRows(window); !found.empty()) return "a list's footer lies over a row: " + found;
    if (auto found = rowPictureOutside(window); !found.empty()) return "a row's picture lies outside it: " + found;
    if (auto found = cutBesideRoom(window); !found.empty()) return "a text is cut beside free room: " + found;
    if (auto found = offsetPastEnd(window); !found.empty()) return "a list rests past its end: " + found;
    if (auto found = blankWebPage(window, requestsInFlight); !found.empty()) return "a web page is blank: " + found;
    if (auto found = coveredLoadingView(window); !found.empty()) return "a loading view is covered: " + found;
    return "";
}

}  // namespace scenario::look
