/*
 * Scans codes with a reader view and hands the first symbol's text to a weakly held delegate.
 * Loading puts the reader over the whole screen, gives it a crop derived from a square window,
 * draws the dimmed surroundings and starts reading. A read or the back button stops both the
 * reader and the moving line, and startScan resumes them. The line moves in a chain of single
 * passes, which is also restarted when the application returns to the foreground.
 */
#include "workbench/scanner/IMQRCodeViewController.h"

#include "base/IMUtility.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/ApplicationHost.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <cmath>

std::shared_ptr<IMQRCodeViewController> IMQRCodeViewController::init() {
    return std::make_shared<IMQRCodeViewController>();
}

IMQRCodeViewController::~IMQRCodeViewController() = default;

// A square of 200/320 of the width, centred across, with a third of the spare height above it. A
// 320 by 568 screen gives x 60, y 122.67 and side 200.
ui::Rect IMQRCodeViewController::scanWindow(ui::Size screen) {
    double s = screen.width * 200 / 320;
    return {(screen.width - s) * 0.5, (screen.height - s) / 3, s, s};
}

void IMQRCodeViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // This screen draws its own bar, so the navigation bar is hidden here and shown again in
    // backAction.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    view()->setBackgroundColor(ui::Color::black());

    const ui::Size screen = ui::Screen::main().size();
    readerView = std::make_shared<ReaderView>(ui::Rect{0, 0, screen.width, screen.height});
    readerView->readerDelegate = std::static_pointer_cast<IMQRCodeViewController>(shared_from_this());
    readerView->enableCache = false;
    readerView->allowsPinchZoom = false;
    readerView->torchMode = 0;
    view()->addSubview(readerView);
    // The crop is expressed in fractions of the reader's bounds, so the reader must have its frame
    // by now.
    readerView->scanCrop = getScanCropReaderViewBounds(scanWindow(screen), readerView->bounds());
    setOverlayPickerView(readerView);
    // Added after the reader, so the bar lies above it and its back button can be reached.
    addNavigationBar();
    readerView->start();

    // Held weakly, so the registration does not keep the screen alive.
    std::weak_ptr<IMQRCodeViewController> weak = std::static_pointer_cast<IMQRCodeViewController>(shared_from_this());
    foreground_ = fd::NotificationCenter::defaultCenter().observe(
        ui::ApplicationHost::kWillEnterForegroundNotification, nullptr, [weak](const fd::Notification&) {
            if (auto self = weak.lock()) self->addScanAnimation();
        });
}

// Calling this twice still leaves one moving line, because addScanAnimation removes the running
// one first.
void IMQRCodeViewController::startScan() {
    if (readerView) readerView->start();
    addScanAnimation();
}

// Removing the animation ends its pass unfinished, so the stop handler does not start another.
// Works before the views exist, as each is tested first.
void IMQRCodeViewController::stopScan() {
    if (scanLineView) scanLineView->layer().removeAllAnimations();
    if (!readerView) return;
    readerView->stop();
    readerView->flushCache();
}

// Converts to fractions with the axes swapped: the vertical edges give the first and third values,
// the horizontal ones the second and fourth, measured from the right. Only the width of rect is
// read, as the window is square. Window 60, 122.67, side 200 on 320 by 568 gives about 0.216,
// 0.1875, 0.568, 0.8125.
ui::Rect IMQRCodeViewController::getScanCropReaderViewBounds(const ui::Rect& rect, const ui::Rect& bounds) {
    const double x = rect.origin.x, y = rect.origin.y, s = rect.size.width;
    const double wr = bounds.size.width, hr = bounds.size.height;
    return {y / hr, 1 - (x + s) / wr, (y + s) / hr, 1 - x / wr};
}

void IMQRCodeViewController::setOverlayPickerView(const std::shared_ptr<ReaderView>& reader) {
    const ui::Size screen = ui::Screen::main().size();
    const double w = screen.width, h = screen.height;
    // These three members are kept for addScanAnimation, so they must be set before it is called
    // below.
    side_ = w * 200 / 320;
    // Cut to whole points, so the drawn window can lie less than a point from scanWindow: on 320
    // by 568 the top is 122, not 122.67.
    top_ = std::trunc((h - side_) / 3);
    left_ = std::trunc((w - side_) * 0.5);
    const double s = side_, top = top_, left = left_;

    auto mask = [&](const ui::Rect& frame) {
        auto view = std::make_shared<ui::View>(frame);
        view->setBackgroundColor(ui::Color::black());
        view->setAlpha(0.7);
        reader->addSubview(view);
        return view;
    };
    // Four strips surround the window without overlapping, since an overlap would look darker. The
    // upper and lower ones span the full width, the side ones only the window's height.
    mask({0, 0, w, top});
    mask({0, top, left, s});
    mask({left + s, top, w - left - s, s});
    auto lower = mask({0, top + s, w, h - top - s});

    auto window = std::make_shared<ui::View>(ui::Rect{left, top, s, s});
    window->setBackgroundColor(ui::Color::clear());
    window->layer().setBorderColor(ui::Color::whiteColor());
    window->layer().setBorderWidth(1);
    reader->addSubview(window);

    // The order is top left, bottom left, top right, bottom right. The two flag arrays follow it,
    // so all three must be reordered together.
    const ui::Point corners[] = {{left, top}, {left, top + s - 15}, {left + s - 15, top}, {left + s - 15, top + s - 15}};
    const bool lefts[] = {true, true, false, false}, ups[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        auto corner = createCornerViewWithVLeftWithHUp(lefts[i], ups[i]);
        corner->setFrame({corners[i].x, corners[i].y, 15, 15});
        reader->addSubview(corner);
    }

    scanLineView = std::make_shared<ui::ImageView>(ui::Rect{left, top + 5, s, 2});
    scanLineView->setImage(ui::Image::named("qrcode_scan_line"));
    reader->addSubview(scanLineView);
    addScanAnimation();

    // Added to the lower strip, so its y of 10 counts from the window's bottom edge.
    auto hint = std::make_shared<ui::Label>(ui::Rect{15, 10, w - 30, 40});
    hint->setBackgroundColor(ui::Color::clear());
    hint->setTextColor(ui::Color::whiteColor());
    hint->setFont(ui::Font::systemFont(14));
    hint->setTextAlignment(ui::TextAlignment::Center);
    hint->setText(kHint);
    lower->addSubview(hint);
}

// An L made of two bars, 3 thick, in a 15 by 15 box. The 12 is 15 - 3, which sets a bar against
// the far edge: left false with up true puts the bars at x 12 and y 0, a top right corner.
std::shared_ptr<ui::View> IMQRCodeViewController::createCornerViewWithVLeftWithHUp(bool left, bool up) {
    auto corner = std::make_shared<ui::View>(ui::Rect{0, 0, 15, 15});
    corner->setBackgroundColor(ui::Color::clear());
    const ui::Color gold = ColorAdditions::colorWithStringColorAlpha("#c19307", 1);
    auto vertical = std::make_shared<ui::View>(ui::Rect{left ? 0.0 : 12.0, 0, 3, 15});
    vertical->setBackgroundColor(gold);
    auto horizontal = std::make_shared<ui::View>(ui::Rect{0, up ? 0.0 : 12.0, 15, 3});
    horizontal->setBackgroundColor(gold);
    corner->addSubview(vertical);
    corner->addSubview(horizontal);
    return corner;
}

void IMQRCodeViewController::addScanAnimation() {
    if (!scanLineView) return;
    // Clears a pass still under way when startScan or the foreground notification calls in, so
    // that a single chain runs.
    scanLineView->layer().removeAllAnimations();
    // A layer's position is its centre, so the line needs the window's middle rather than its left
    // edge. With top 122 and side 200 it moves from y 127 to 317.
    const double x = left_ + side_ / 2;
    auto move = ui::Animation::basic("position", {x, top_ + 5}, {x, top_ + side_ - 5}, 2.0);
    // Without end: each finished pass starts the next at the top; a removal ends the chain.
    std::weak_ptr<IMQRCodeViewController> weak = std::static_pointer_cast<IMQRCodeViewController>(shared_from_this());
    move->onStop = [weak](bool finished) {
        if (auto self = weak.lock(); self && finished) self->addScanAnimation();
    };
    scanLineView->layer().addAnimation(move, kLineAnimationKey);
}

void IMQRCodeViewController::addNavigationBar() {
    const double w = ui::Screen::main().size().width;
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, w, 64});
    bar->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.7));
    view()->addSubview(bar);

    auto back = ui::Button::withType(ui::ButtonType::Custom);
    back->setFrame({0, 20, 70, 44});
    back->setTitle(fd::Bundle::main().localizedString("Back", "Back"));
    back->setTitleColor(ui::Color::whiteColor());
    back->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#ffffff", 0.2f), ui::StateHighlighted);
    back->titleLabel().setFont(ui::Font::systemFont(16));
    back->setImage(ui::Image::named("navigationbar_back_icon"));
    back->setImage(ui::Image::named("navigationbar_back_icon_hl"), ui::StateHighlighted);
    back->setImageEdgeInsets({0, -15, 0, 0});
    std::weak_ptr<IMQRCodeViewController> weak = std::static_pointer_cast<IMQRCodeViewController>(shared_from_this());
    back->addTarget(this, [weak](ui::Control&) { if (auto self = weak.lock()) self->backAction(); }, ui::TouchUpInside);
    bar->addSubview(back);

    // Leaves 70 free on both sides, the width of the back button, so the title stays centred on
    // the screen.
    auto title = std::make_shared<ui::Label>(ui::Rect{70, 20, w - 140, 44});
    title->setBackgroundColor(ui::Color::clear());
    title->setTextColor(ui::Color::whiteColor());
    title->setFont(ui::Font::systemFont(17));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setText(kTitle);
    bar->addSubview(title);
}

// The reader is stopped before the screen goes, and the navigation bar is back before the previous
// screen appears. Without a navigation controller this only stops scanning.
void IMQRCodeViewController::backAction() {
    stopScan();
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
        nav->popViewController(true);
    }
}

// Only the first symbol counts. Its text is copied before stopScan flushes the reader, so the
// result no longer depends on the reader's data. This method does not close the screen.
void IMQRCodeViewController::readerViewDidReadSymbols(ReaderView&, const std::vector<ReaderSymbol>& symbols,
                                                      const GreyFrame&) {
    IMUtility::playSoundForResourceType("scan", "mp3");
    std::string text = symbols.empty() ? std::string() : symbols.front().data;
    stopScan();
    // Code 0 comes with text; code 1 comes without, for an empty list or an empty first symbol. As
    // scanning has already stopped, a delegate that calls startScan from its callback is not
    // undone afterwards.
    if (auto target = delegate.lock()) {
        if (!text.empty())
            target->responseForQRCode(text, 0);
        else
            target->responseForQRCode(std::nullopt, 1);
    }
}
