/*
 * Draws a rounded grey panel with one picture in its middle, chosen from two flags and a level.
 * voiceBegin, voiceFail and setVolume change that state, and currentImage turns it into a picture
 * for both drawing and the drawn state. The two flags are never set together: each of these
 * methods clears what the others set.
 */
#include "chat/voice/IMChatVoiceRecordTipView.h"

#include "ui/DrawnState.h"
#include "ui/Path.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>

IMChatVoiceRecordTipView::IMChatVoiceRecordTipView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clear());
    initDatas();
}

// Index 0 holds "voiceRecord01" and index 6 "voiceRecord07", so volumeLevel is one less than the
// number in the name.
void IMChatVoiceRecordTipView::initDatas() {
    for (int i = 1; i <= 7; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "voiceRecord%02d", i);
        imageArray.push_back(ui::Image::named(name));
    }
    voiceBeginImage = ui::Image::named("voiceRecordStart");
    voiceFailImage = ui::Image::named("voiceRecordWarning");
}

void IMChatVoiceRecordTipView::voiceBegin() {
    voiceBeginFlag = true;
    voiceFailFlag = false;
}

void IMChatVoiceRecordTipView::voiceFail() {
    voiceFailFlag = true;
    voiceBeginFlag = false;
}

void IMChatVoiceRecordTipView::setVolume(double v) {
    if (v == volume) return;
    v = std::clamp(v, -60.0, 0.0);
    volume = v;
    // Maps -60..0 dB onto the pictures. -60 gives level 0, -30 gives ceil(3.5) = 4, and 0 gives 7,
    // which the clamp brings down to 6, the last index.
    long level = static_cast<long>(std::ceil((v + 60) / 60 * 7));
    volumeLevel = std::clamp(level, 0L, static_cast<long>(imageArray.size()) - 1);
    voiceBeginFlag = false;
    voiceFailFlag = false;
}

std::shared_ptr<ui::Image> IMChatVoiceRecordTipView::currentImage() const {
    if (voiceBeginFlag) return voiceBeginImage;
    if (!voiceFailFlag) return imageArray[static_cast<size_t>(volumeLevel)];
    return voiceFailImage;
}

void IMChatVoiceRecordTipView::drawContent(cairo_t* cr) const {
    ui::Rect b = bounds();
    double r = 5;
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.size.width - r, r, r, -M_PI / 2, 0);
    cairo_arc(cr, b.size.width - r, b.size.height - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, b.size.height - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 0.6);
    cairo_fill(cr);
    if (auto image = currentImage())
        image->draw(cr, ui::Rect{{(b.size.width - 76) / 2, (b.size.height - 76) / 2}, {76, 76}});
}

// Adds the current picture, so a change of level or flag shows up in the drawn state.
void IMChatVoiceRecordTipView::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    s.add(currentImage().get());
}
