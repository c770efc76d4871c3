// The window drawn as the display draws it (only what changed, into the picture kept from the
// frame before) against the whole window drawn afresh, pixel for pixel, after the same changes.
#include "render/KeptFrame.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using ui::Color;
using ui::Rect;

namespace {

// Both pictures are drawn at this scale, so a place in points times 2 is its pixel: a 44-point row
// covers 88 pixel rows.
constexpr double kScale = 2;

// Rows of varied heights; `tall` rows are 90 points high. Each row shows its item, the first
// item being at row `first`.
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    int count = 40;
    int first = 0;
    // Keyed by row number, as `detail` is, and not by item: putRowsInFront() moves the items down
    // but leaves these entries at their rows.
    std::map<int, double> tall;
    std::map<int, std::string> detail;
    int numberOfRowsInSection(ui::TableView&, int) override { return count; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) override {
        // A cell given out again may still hold another row's texts, so everything that differs
        // from row to row is set below, also when the cell is reused.
        auto c = t.dequeueReusableCellWithIdentifier("row");
        if (!c) c = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "row");
        // A row keeps its text when others are put before it: with `first` at 5, row 5 shows item
        // 0 and row 0 shows item -5.
        const int item = p.row - first;
        c->textLabel().setText("职位 " + std::to_string(item) + (tall.count(p.row) ? " 展开的详情" : ""));
        auto it = detail.find(p.row);
        // The remainder of a negative odd item is -1, which still counts as true, so items put in
        // front go on alternating between the two places.
        c->detailTextLabel().setText(it != detail.end() ? it->second : item % 2 ? "北京 朝阳区" : "上海");
        c->separatorColor = Color::white(0.8);
        c->accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
        return c;
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath p) override {
        // putRowsInFront() counts on the 44 points given to rows that have no entry in `tall`.
        auto it = tall.find(p.row);
        return it == tall.end() ? 44.0 : it->second;
    }
};

// A screen: what is built once, then changes, each followed by a frame.
struct Screen {
    std::shared_ptr<ui::Window> window;
    // Held here so that a step can change the rows after the table has been given them; the table
    // learns of a change only when the step reloads it or inserts rows.
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    // Null until list() has run, so steps that use it belong to cases built by list().
    std::shared_ptr<ui::TableView> table;
    std::map<std::string, std::shared_ptr<ui::View>> views;
    // at() throws for a name that was not added, where the map's own [] would put in a null view
    // and hand that out.
    ui::View& operator[](const std::string& name) { return *views.at(name); }

    std::shared_ptr<ui::View> add(const std::string& name, std::shared_ptr<ui::View> v, ui::View* parent = nullptr) {
        (parent ? *parent : static_cast<ui::View&>(*window)).addSubview(v);
        // A name used twice would leave only the later view reachable. Both cards() and
        // overflowing() name a view "holder", so one screen takes one of them, not both.
        views[name] = v;
        return v;
    }
    std::shared_ptr<ui::View> box(const std::string& name, Rect frame, Color c, ui::View* parent = nullptr) {
        auto v = ui::make<ui::View>(frame);
        v->setBackgroundColor(c);
        return add(name, v, parent);
    }
    // A list under a navigation bar, in a tab bar controller.
    void list() {
        auto controller = std::make_shared<ui::ViewController>();
        controller->setTitle("职位管理");
        table = ui::make<ui::TableView>(ui::TableViewStyle::Plain);
        table->dataSource = rows;
        // The same object gives the cells and the row heights, so one change to `rows` followed by
        // a reload reaches both.
        table->setDelegate(rows);
        controller->setView(table);
        auto nav = std::make_shared<ui::NavigationController>(controller);
        nav->tabBarItem().title = "管理";
        auto tabs = std::make_shared<ui::TabBarController>();
        auto other = std::make_shared<ui::ViewController>();
        other->tabBarItem().title = "我的";
        tabs->setViewControllers({nav, other});
        window->setRootViewController(tabs);
        ui::drive::settle();
    }
    // A one-line field and a text view, both editing.
    void editors() {
        auto field = ui::make<ui::TextField>(Rect(20, 60, 280, 36));
        field->setPlaceholder("请输入职位名称");
        add("field", field);
        auto text = ui::make<ui::TextView>(Rect(20, 120, 280, 160));
        text->setText("岗位职责：\n负责门店日常销售");
        add("text", text);
        ui::drive::settle();
    }
    // A translucent panel whose children reach past it, a rounded clipped card with a shadow holding
    // a picture-like block that its corners cut, a label, a button, and a shape layer.
    void cards() {
        auto panel = box("panel", Rect(20, 80, 200, 120), Color::rgba(0.1, 0.4, 0.9));
        panel->setAlpha(0.5);
        // Reaches 50 points past the panel's right edge and 40 past its bottom. In the window it
        // covers 140 to 240 points down, the numbers that RedrawsOnlyNearWhatChanged relies on.
        box("inPanel", Rect(150, 60, 100, 100), Color::rgba(0.9, 0.2, 0.1), panel.get());
        auto card = box("card", Rect(40, 260, 180, 140), Color::whiteColor());
        card->layer().setCornerRadius(16);
        card->setClipsToBounds(true);
        card->layer().setShadowOpacity(0.6);
        card->layer().setShadowRadius(8);
        card->layer().setShadowOffset({3, 5});
        card->layer().setBorderWidth(3);
        card->layer().setBorderColor(Color::rgba(0.2, 0.7, 0.3));
        // Starts 10 points above and left of the card, so both the straight edges and the 16-point
        // corner cut it.
        box("inCard", Rect(-10, -10, 90, 70), Color::rgba(0.95, 0.7, 0.1), card.get());
        auto label = ui::make<ui::Label>(Rect(20, 420, 260, 30));
        label->setText("招聘信息 Jobs");
        add("label", label);
        // Added after the label and lying across it, so the label shows through its 0.7 opacity
        // until a step sends this view to the back.
        box("over", Rect(100, 405, 90, 60), Color::rgba(0.2, 0.8, 0.9, 0.7));
        auto button = ui::Button::withType(ui::ButtonType::System);
        button->setFrame(Rect(20, 470, 120, 44));
        button->setTitle("发布");
        button->showsTouchWhenHighlighted = true;
        button->setBackgroundColor(Color::rgba(1, 0.8, 0.2));
        add("button", button);
        auto ring = std::make_shared<ui::ShapeLayer>();
        // The layer has no size and lies far outside its 10-point holder, yet its path covers 40
        // points from (250, 250): neither one's bounds tell where the ring is drawn.
        ring->setFrame(Rect(250, 250, 0, 0));
        ring->setPath(ui::Path::oval(Rect(0, 0, 40, 40)));
        // Without a fill only the 4-point line is drawn, half of it outside the path, so the ring
        // reaches 2 points past the oval's own box.
        ring->setFillColor(std::nullopt);
        ring->setStrokeColor(Color::rgba(0.5, 0, 0.5));
        ring->setLineWidth(4);
        box("ringHolder", Rect(0, 0, 10, 10), Color::clear())->layer().addSublayer(ring);
        // A disabled button: its picture, a round mark with soft edges, dimmed, beside its title.
        ui::ImageContext mark({22, 22}, 2);
        cairo_set_source_rgb(mark.context(), 0.9, 0.3, 0.1);
        // The angles are in radians, so 0 to 6.2832 is a full turn. The disc spans 1.5 to 20.5 of
        // the 22 points and so stays clear of the picture's edges.
        cairo_arc(mark.context(), 11, 11, 9.5, 0, 6.2832);
        cairo_fill(mark.context());
        auto dimmed = ui::Button::withType(ui::ButtonType::Custom);
        dimmed->setFrame(Rect(160, 470, 110, 45));
        dimmed->setImage(mark.image());
        dimmed->setTitle("拨打");
        dimmed->setTitleColor(Color::rgba(0.6, 0.6, 0.6));
        dimmed->setEnabled(false);
        add("dimmed", dimmed);
        // A view of no size holding a view far from it, as a badge's holder does.
        auto holder = box("holder", Rect(0, 40, 0, 0), Color::clear());
        // Its frame counts from the holder at (0, 40), so in the window it begins at (230, 560),
        // 520 points below a holder that covers nothing.
        box("away", Rect(230, 520, 60, 30), Color::rgba(0.6, 0.1, 0.6), holder.get());
        ui::drive::settle();
    }
    // What draws past its own bounds without a clip: a label's text taller than the label, and a
    // picture filling its view by its aspect, taller than the view; each inside a translucent view.
    void overflowing() {
        auto holder = box("holder", Rect(20, 100, 280, 200), Color::rgba(0.9, 0.9, 0.6));
        holder->setAlpha(0.7);
        auto label = ui::make<ui::Label>(Rect(20, 20, 200, 8));
        label->setFont(ui::Font::systemFont(22));
        label->setText("招聘信息 Jobs");
        add("short", label, holder.get());
        // Filling by aspect takes the larger of 60/30 and 40/90, so a scale of 2: the 30 by 90
        // picture comes out 60 by 180, which is 140 points taller than this view.
        auto picture = ui::make<ui::ImageView>(Rect(100, 110, 60, 40));
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        ui::ImageContext tall({30, 90}, 2);
        cairo_set_source_rgb(tall.context(), 0.2, 0.3, 0.8);
        cairo_paint(tall.context());
        picture->setImage(tall.image());
        add("filled", picture, holder.get());
        ui::drive::settle();
    }
    // Works only after cards(), and only while the ring is the first sublayer of its holder: the
    // cast is not checked.
    ui::ShapeLayer& ring() { return static_cast<ui::ShapeLayer&>(*(*this)["ringHolder"].layer().sublayers().front()); }
    // A stretchable picture on a button: a bar whose ends differ from its middle.
    void stretched() {
        ui::ImageContext bar({30, 20}, 2);
        cairo_t* cr = bar.context();
        cairo_set_source_rgb(cr, 0.2, 0.5, 0.9);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.9, 0.3, 0.2);
        // Both ends are 6 points wide, the same as the caps of 6 used below, so stretching to 200
        // points widens the blue middle from 18 to 188 and leaves the red ends alone.
        cairo_rectangle(cr, 0, 0, 6, 20);
        cairo_rectangle(cr, 24, 0, 6, 20);
        cairo_fill(cr);
        // Kept so that a test can make another stretchable image from the very same pixels later.
        picture = bar.image();
        auto button = ui::Button::withType(ui::ButtonType::Custom);
        button->setFrame(Rect(30, 120, 200, 40));
        button->setTitle("投递简历");
        button->setBackgroundImage(picture->resizable({0, 6, 0, 6}), ui::StateNormal);
        add("bar", button);
        ui::drive::settle();
    }
    // Needs stretched() to have run; on another screen the name is not found and at() throws.
    ui::Button& bar() { return static_cast<ui::Button&>((*this)["bar"]); }
    std::shared_ptr<ui::Image> picture;
    // Rows put in front of the list, the offset moved by their heights so that what shows stays.
    void putRowsInFront(int n) {
        std::vector<ui::IndexPath> paths;
        for (int i = 0; i < n; ++i) paths.push_back({0, i});
        // Read before the insertion, so that the sum below starts from the offset the rows had on
        // screen, whatever the insertion does to it.
        const double offset = table->contentOffset().y;
        // Both numbers change before the table is told, so that the source already answers for the
        // new rows when the table asks. `first` grows by the same n, which keeps each old item's
        // text with its moved row.
        rows->count += n;
        rows->first += n;
        table->insertRowsAtIndexPaths(paths);
        // Holds as long as the new rows are 44 points high. Five rows at offset 440 give 660,
        // where row 15 now shows item 10 at the place row 10 had.
        table->setContentOffset({0, offset + 44.0 * n});
    }
};

// `change` works on what the steps before it left behind, so the order of a case's steps matters:
// "shown again" means nothing without "hidden" before it.
struct Step {
    std::string what;
    std::function<void(Screen&)> change;
};

// `build` runs once on an empty window, and the steps then follow on that same screen with a
// comparison after each.
struct Case {
    std::string name;
    std::function<void(Screen&)> build;
    std::vector<Step> steps;
};

// The steps run after this function has returned, so those using `field` and `text` capture the
// two helpers by copy; references to them would dangle by then.
std::vector<Case> cases() {
    auto list = [](Screen& s) { s.list(); };
    auto cards = [](Screen& s) { s.cards(); };
    auto editors = [](Screen& s) { s.editors(); };
    // Looked up each time a step runs, as no view exists yet while the cases are being put
    // together.
    auto field = [](Screen& s) -> ui::TextField& { return static_cast<ui::TextField&>(s["field"]); };
    auto text = [](Screen& s) -> ui::TextView& { return static_cast<ui::TextView&>(s["text"]); };
    return {
        {"editors",
         editors,
         {{"field given a text", [=](Screen& s) { field(s).setText("店长"); }},
          {"same length, other text", [=](Screen& s) { field(s).setText("店员"); }},
          {"field emptied to its placeholder", [=](Screen& s) { field(s).setText(""); }},
          {"text view typed into", [=](Screen& s) { text(s).insertText("，周末轮休"); }},
          {"a character taken back", [=](Screen& s) { text(s).deleteBackward(); }},
          {"same length, other text", [=](Screen& s) { text(s).setText("岗位要求：\n负责门店日常收银"); }},
          {"text view scrolled", [=](Screen& s) { text(s).setContentOffset({0, 9}); }}}},
        {"scroll",
         list,
         {{"scrolled a little", [](Screen& s) { s.table->setContentOffset({0, 37.5}); }},
          {"scrolled far", [](Screen& s) { s.table->setContentOffset({0, 611}); }},
          {"scrolled back", [](Screen& s) { s.table->setContentOffset({0, 0}); }}}},
        {"rows put in front",
         list,
         {{"scrolled to the middle", [](Screen& s) { s.table->setContentOffset({0, 440}); }},
          {"rows in front, what shows kept", [](Screen& s) { s.putRowsInFront(5); }},
          {"reloaded", [](Screen& s) { s.table->reloadData(); }},
          {"rows in front at the top", [](Screen& s) {
               s.table->setContentOffset({0, 0});
               // The offset goes from 0 to 132, so the three new rows end just above the top of
               // what shows.
               s.putRowsInFront(3);
           }}}},
        {"pictures made again",
         [](Screen& s) { s.stretched(); },
         {{"from the same pixels", [](Screen& s) { s.bar().setBackgroundImage(s.picture->resizable({0, 6, 0, 6}), ui::StateNormal); }},
          {"with other caps", [](Screen& s) { s.bar().setBackgroundImage(s.picture->resizable({0, 1, 0, 1}), ui::StateNormal); }},
          {"from other pixels", [](Screen& s) {
               // The same size and scale as the bar, but one colour throughout and without caps,
               // so only the pixels and the stretching tell them apart.
               s.bar().setBackgroundImage(ui::Image::filled({30, 20}, 2, Color::rgba(0.3, 0.7, 0.2)), ui::StateNormal);
           }}}},
        {"row that grows",
         list,
         {{"second row grows",
           [](Screen& s) {
               // The row goes from 44 to 90 points, which pushes every row below it down by 46,
               // and its title gains its longer ending too.
               s.rows->tall[1] = 90;
               s.table->reloadData();
           }},
          {"it shrinks again",
           [](Screen& s) {
               s.rows->tall.clear();
               s.table->reloadData();
           }},
          {"a row goes",
           [](Screen& s) {
               // The row that goes is the last one, 39 rows of 44 points (1716) down the list and
               // so far below the window.
               s.rows->count = 39;
               s.table->reloadData();
           }}}},
        {"list reloaded",
         list,
         {{"with the same rows", [](Screen& s) { s.table->reloadData(); }},
          {"a row's text changed",
           [](Screen& s) {
               // Row 2 showed the text of an even item until now; the entry takes its place at the
               // reload.
               s.rows->detail[2] = "广州 天河区";
               s.table->reloadData();
           }},
          {"same length, other text",
           [](Screen& s) {
               // Both texts take 16 bytes in UTF-8, so a comparison of lengths alone would find
               // nothing changed and leave the old text standing.
               s.rows->detail[2] = "深圳 南山区";
               s.table->reloadData();
           }},
          {"scrolled, then the same rows again",
           [](Screen& s) {
               // 140 is three rows and 8 points, so the topmost row in view is partly cut when the
               // cells are given out again.
               s.table->setContentOffset({0, 140});
               s.table->reloadData();
           }}}},
        {"running animation",
         cards,
         {{"starts",
           [](Screen& s) {
               // Place, opacity and rotation run together, linearly over 1. After 0.33 the panel's
               // opacity is 0.5 + 0.5 * 0.33 = 0.665 and the card's left edge 40 + 50 * 0.33 =
               // 56.5; the three advances add up to 1.16, past the end.
               ui::View::animate(1.0, 0, ui::AnimationCurve::Linear, [&] {
                   s["card"].setFrame(Rect(90, 300, 200, 160));
                   s["panel"].setAlpha(1);
                   s["label"].setTransform(ui::AffineTransform::rotation(0.3));
               });
           }},
          {"a third through", [](Screen&) { ui::drive::advance(0.33); }},
          {"two thirds through", [](Screen&) { ui::drive::advance(0.33); }},
          {"ended", [](Screen&) { ui::drive::advance(0.5); }}}},
        {"translucent view",
         cards,
         {{"child recoloured", [](Screen& s) { s["inPanel"].setBackgroundColor(Color::rgba(0.1, 0.8, 0.2)); }},
          {"more opaque", [](Screen& s) { s["panel"].setAlpha(0.8); }},
          {"child moved past it", [](Screen& s) { s["inPanel"].setFrame(Rect(170, 90, 100, 100)); }}}},
        {"dimmed picture",
         cards,
         {{"title beside it changed", [](Screen& s) { static_cast<ui::Button&>(s["dimmed"]).setTitle("12"); }},
          {"enabled", [](Screen& s) { static_cast<ui::Button&>(s["dimmed"]).setEnabled(true); }},
          {"dimmed again, moved by a fraction", [](Screen& s) {
               static_cast<ui::Button&>(s["dimmed"]).setEnabled(false);
               // At scale 2 the left edge lands on a whole pixel (321) and the top between two
               // (940.5), so the dimmed picture's soft edges have to be drawn anew, not just
               // shifted.
               s["dimmed"].setFrame(Rect(160.5, 470.25, 110, 45));
           }}}},
        {"drawing past the bounds",
         [](Screen& s) { s.overflowing(); },
         {{"the label's text changed", [](Screen& s) { static_cast<ui::Label&>(s["short"]).setText("店长 Manager"); }},
          {"the picture changed", [](Screen& s) {
               // As large as the picture before, so it spills over the view just as far and only
               // the colour differs.
               static_cast<ui::ImageView&>(s["filled"]).setImage(ui::Image::filled({30, 90}, 2, Color::rgba(0.8, 0.2, 0.3)));
           }},
          {"a view beside them changed", [](Screen& s) { s["holder"].setBackgroundColor(Color::rgba(0.6, 0.9, 0.9)); }}}},
        {"rounded clipped view with a shadow",
         cards,
         {{"moved", [](Screen& s) { s["card"].setFrame(Rect(47.25, 251.5, 180, 140)); }},
          {"inside recoloured", [](Screen& s) { s["inCard"].setBackgroundColor(Color::rgba(0.3, 0.3, 0.9)); }},
          {"corners rounder", [](Screen& s) { s["card"].layer().setCornerRadius(40); }},
          {"shadow moved", [](Screen& s) { s["card"].layer().setShadowOffset({-6, 12}); }},
          {"border recoloured", [](Screen& s) { s["card"].layer().setBorderColor(Color::rgba(0.9, 0.1, 0.5)); }}}},
        {"setters that ask for no redraw",
         cards,
         {{"text colour", [](Screen& s) { static_cast<ui::Label&>(s["label"]).setTextColor(Color::rgba(0.8, 0, 0)); }},
          {"highlighted", [](Screen& s) { static_cast<ui::Button&>(s["button"]).setHighlighted(true); }},
          {"hidden", [](Screen& s) { s["inPanel"].setHidden(true); }},
          {"shown again", [](Screen& s) { s["inPanel"].setHidden(false); }},
          {"sent under the label", [](Screen& s) { s.window->sendSubviewToBack(&s["over"]); }},
          {"held far from its holder", [](Screen& s) { s["away"].setBackgroundColor(Color::rgba(0.1, 0.6, 0.6)); }},
          {"shape's path", [](Screen& s) { s.ring().setPath(ui::Path::oval(Rect(-10, 5, 60, 30))); }},
          {"removed", [](Screen& s) { s["card"].removeFromSuperview(); }}}},
    };
}

// Pixels (of the kept picture) that differ from the whole window drawn afresh.
int differing(cairo_surface_t* kept, cairo_surface_t* whole, std::string& first) {
    const int w = cairo_image_surface_get_width(whole), h = cairo_image_surface_get_height(whole);
    // Checked first, as the loop below walks both pictures by one width and height and would read
    // outside a smaller one. Every pixel then counts as different.
    if (cairo_image_surface_get_width(kept) != w || cairo_image_surface_get_height(kept) != h) {
        first = "sizes differ";
        return w * h;
    }
    // A row in memory may be longer than its pixels, and not equally so in both pictures, so each
    // is stepped through by its own stride.
    const int ks = cairo_image_surface_get_stride(kept), ws = cairo_image_surface_get_stride(whole);
    const unsigned char* k = cairo_image_surface_get_data(kept);
    const unsigned char* o = cairo_image_surface_get_data(whole);
    int n = 0;
    // Compares four bytes a pixel with no tolerance, which takes both pictures to have 32-bit
    // pixels. The count is raised only where they differ, and only the first such pixel is
    // described.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::memcmp(k + y * ks + x * 4, o + y * ws + x * 4, 4) != 0 && n++ == 0)
                first = "first at pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                        std::to_string(*reinterpret_cast<const uint32_t*>(k + y * ks + x * 4)) + " against " +
                        std::to_string(*reinterpret_cast<const uint32_t*>(o + y * ws + x * 4));
    return n;
}

// Boxes are half open: one from 0 to 10 is 10 wide. Overlapping boxes would be counted twice, so a
// sum equal to the window's area also needs boxes that don't overlap.
long area(const std::vector<ui::PixelBox>& boxes) {
    long a = 0;
    for (const auto& b : boxes) a += long(b.x1 - b.x0) * (b.y1 - b.y0);
    return a;
}

}  // namespace

// The screen and the kept picture are renewed together, as the picture holds the frame of one
// window and is compared with that window's next state.
class KeptFrameTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    void fresh() {
        // Null on the first call, from SetUp(). Later calls, one for each case, take the last
        // case's controllers off the window before the screen lets go of them.
        if (screen.window) screen.window->setRootViewController(nullptr);
        // Drops the views by name and the table with them; the window is set after this, since the
        // assignment would clear it.
        screen = Screen();
        screen.window = ui::drive::resetForTesting();
        screen.window->setBackgroundColor(Color::white(0.96));
        // Has no earlier frame, so its first draw covers the whole window.
        kept = std::make_unique<ui::KeptFrame>();
    }
    // Draws the frame both ways and compares them.
    void expectSameAsWhole(const std::string& when) {
        // Drawn before the whole window is, so it can't profit from anything the second drawing
        // does to the views. This call also makes the current state the one that the next change
        // is measured against.
        kept->draw(*screen.window, kScale);
        auto whole = ui::Renderer::render(*screen.window, kScale);
        // A failed ASSERT leaves only this function: the calling test goes on with its next step.
        ASSERT_TRUE(whole && kept->surface()) << when;
        // cairo may still hold back drawing, and differing() reads the pixels straight from
        // memory.
        cairo_surface_flush(whole->surface());
        std::string first;
        EXPECT_EQ(differing(kept->surface(), whole->surface(), first), 0) << when << ": " << first;
    }
    Screen screen;
    std::unique_ptr<ui::KeptFrame> kept;
};

TEST_F(KeptFrameTest, DrawsWhatChangedAsTheWholeWindowWouldAfterEachChange) {
    for (const auto& c : cases()) {
        fresh();
        c.build(screen);
        // Also gives the kept picture its starting frame. Without it the first step would be drawn
        // whole and prove nothing about drawing only what changed.
        expectSameAsWhole(c.name + ", first frame");
        for (const auto& step : c.steps) {
            step.change(screen);
            expectSameAsWhole(c.name + ", " + step.what);
        }
    }
}

TEST_F(KeptFrameTest, RedrawsOnlyNearWhatChanged) {
    screen.cards();
    // For a window of 320 by 568 points this is 640 * 1136 = 727040 pixels.
    const long whole = long(screen.window->bounds().width() * kScale) * long(screen.window->bounds().height() * kScale);
    EXPECT_EQ(area(kept->draw(*screen.window, kScale)), whole);  // the first frame
    EXPECT_TRUE(kept->draw(*screen.window, kScale).empty());     // nothing changed

    static_cast<ui::Label&>(screen["label"]).setText("招聘");
    // The label lies 420 to 450 points down, pixel rows 840 to 900. The checks allow 62 rows of
    // the full width, 39680 pixels, and a first box starting no higher than row 839.
    const auto& boxes = kept->draw(*screen.window, kScale);
    ASSERT_FALSE(boxes.empty());
    // The rows of the label's own place (30 points high), a pixel around it, no more.
    EXPECT_LE(area(boxes), long(screen.window->bounds().width() * kScale) * long(30 * kScale + 2));
    EXPECT_GE(boxes.front().y0, int(420 * kScale) - 1);

    // A button's title: the rows of its title label, not of the whole button (45 points high).
    static_cast<ui::Button&>(screen["dimmed"]).setTitle("13");
    const auto& title = kept->draw(*screen.window, kScale);
    ASSERT_FALSE(title.empty());
    const auto& label = static_cast<ui::Button&>(screen["dimmed"]).titleLabel();
    // The title label's place in the window, so that it can be held against boxes that count in
    // window pixels.
    const ui::Rect shown = label.convertRectTo(label.bounds(), nullptr);
    // Keeps the limit below meaningful: with a label as high as the button, a redraw of the whole
    // button would pass too.
    EXPECT_LT(shown.height(), 30);
    // The width is left free up to the window's, since a new title may be wider or narrower; in
    // height there are 4 pixel rows to spare.
    EXPECT_LE(area(title), long(screen.window->bounds().width() * kScale) * long(shown.height() * kScale + 4));
    EXPECT_GE(title.front().y0, int(shown.minY() * kScale) - 2);

    // A view hidden early in the tree: the views after it, which the record now meets sooner, keep
    // their records. The hidden one lay at 140 to 240 points down the window.
    screen["inPanel"].setHidden(true);
    const auto& hidden = kept->draw(*screen.window, kScale);
    ASSERT_FALSE(hidden.empty());
    // That is pixel rows 278 to 482 with the margin. The label further down begins at row 840, so
    // drawing it again for no reason would fail here.
    for (const auto& b : hidden) EXPECT_TRUE(b.y0 >= int(140 * kScale) - 2 && b.y1 <= int(240 * kScale) + 2);

    // Nothing has changed since the last draw, which would give no boxes at all, as above; the
    // third argument alone makes it the whole window.
    EXPECT_EQ(area(kept->draw(*screen.window, kScale, true)), whole);  // asked for whole
}

TEST_F(KeptFrameTest, RedrawsNothingWhereAListsRowsStayInPlace) {
    screen.list();
    // Scrolled back up, so that the rows in view got their cells in no order of theirs.
    screen.table->setContentOffset({0, 880});
    screen.table->setContentOffset({0, 440});
    // Takes the scrolled list into the kept picture, so that the draws below answer only for the
    // reload and the insertion.
    kept->draw(*screen.window, kScale);

    screen.table->reloadData();  // every shown row's cell given out again
    EXPECT_TRUE(kept->draw(*screen.window, kScale).empty()) << "reloaded";
    screen.putRowsInFront(5);  // the rows shown before keep their places on screen
    EXPECT_TRUE(kept->draw(*screen.window, kScale).empty()) << "rows in front";
    // No boxes would also be the answer if a real change were overlooked, so the kept picture is
    // compared with a whole drawing as well.
    expectSameAsWhole("rows in front");
}

TEST_F(KeptFrameTest, RedrawsNothingForAPictureMadeAgainFromTheSamePixels) {
    screen.stretched();
    kept->draw(*screen.window, kScale);
    // A new image object with the same pixels and caps: the answer is empty only if pictures are
    // told apart by what they show and not by which object they are.
    screen.bar().setBackgroundImage(screen.picture->resizable({0, 6, 0, 6}), ui::StateNormal);
    EXPECT_TRUE(kept->draw(*screen.window, kScale).empty());
    // The pixels are still the same, but with caps of 1 the red ends stretch along with the
    // middle. This guards against comparing pixels alone and missing the caps.
    screen.bar().setBackgroundImage(screen.picture->resizable({0, 1, 0, 1}), ui::StateNormal);
    EXPECT_FALSE(kept->draw(*screen.window, kScale).empty());
}
