#pragma once

#include "ui/Image.h"
#include "ui/View.h"

#include <memory>
#include <vector>

// The square overlay of a recording: the microphone at the start, then one of seven level
// pictures for the input level, or a warning after an error.
class IMChatVoiceRecordTipView : public ui::View {
public:
    explicit IMChatVoiceRecordTipView(const ui::Rect& frame);
    std::string typeName() const override { return "IMChatVoiceRecordTipView"; }

    std::vector<std::shared_ptr<ui::Image>> imageArray;
    std::shared_ptr<ui::Image> voiceBeginImage;
    std::shared_ptr<ui::Image> voiceFailImage;
    long volumeLevel = 0;
    bool voiceBeginFlag = false;
    bool voiceFailFlag = false;
    double volume = 0;

    void voiceBegin();
    void voiceFail();
    void setVolume(double decibels);
    // The picture drawn now.
    std::shared_ptr<ui::Image> currentImage() const;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

private:
    void initDatas();
};
