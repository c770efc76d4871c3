/*
 * Shows a guest tip as one centred label and sends a tap on the bar to the login gate. The
 * constructor builds the look, and initWithFrame adds the tap, so a view made by the constructor
 * alone doesn't react to touches.
 */
#include "recruiting/standins/JobFreeLoginTipView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "recruiting/support/JobLoginGate.h"
#include "ui/GestureRecognizer.h"

std::shared_ptr<JobFreeLoginTipView> JobFreeLoginTipView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobFreeLoginTipView>(frame);
    // The recognizer belongs to the view, so its handler holds the view weakly to avoid a cycle.
    // This also needs a shared owner, which doesn't exist yet inside the constructor.
    std::weak_ptr<ui::View> weak = view;
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<JobFreeLoginTipView>(weak.lock())) self->tap();
    }));
    return view;
}

JobFreeLoginTipView::JobFreeLoginTipView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::rgba(1, 0.97, 0.9));
    // The label takes the size of the starting frame, and nothing here resizes it later.
    label = ui::make<ui::Label>(ui::Rect(0, 0, frame.width(), frame.height()));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ColorAdditions::imMidLightGrayColor());
    label->setFont(FontAdditions::im26pxFont());
    addSubview(label);
}

void JobFreeLoginTipView::showViewWithTextKeyWithFont(const std::string& shown, const std::string& keyWord,
                                                      std::optional<ui::Font> chosen) {
    text = shown;
    key = keyWord;
    font = chosen;
    // Without a font the label keeps its present one: the default from the constructor, or the one
    // set by an earlier call.
    if (font) label->setFont(*font);
    // Text and key word are joined with two spaces into a single string, so the key word has no
    // look or tap area of its own.
    label->setText(text + "  " + key);
}

void JobFreeLoginTipView::tap() { JobLoginGate::needLogin(true); }
