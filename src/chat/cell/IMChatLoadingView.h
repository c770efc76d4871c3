#pragma once

#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// The upload overlay of an own picture: a spinner and the progress text on half-black.
class IMChatLoadingView : public ui::View {
public:
    IMChatLoadingView();
    std::string typeName() const override { return "IMChatLoadingView"; }

    std::shared_ptr<ui::ActivityIndicatorView> indicatorView;
    std::shared_ptr<ui::Label> labProgress;

    void upDateFrame(const ui::Rect& frame);
};
