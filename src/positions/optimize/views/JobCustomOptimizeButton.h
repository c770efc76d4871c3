#pragma once

#include "ui/View.h"

#include <memory>
#include <string>

namespace ui { class Label; }

// The custom-optimisation link: an orange 13-point text in a clear rounded box as wide as the
// text plus 20, 45 high.
class JobCustomOptimizeButton : public ui::View {
public:
    static std::shared_ptr<JobCustomOptimizeButton> initWithFrame(const ui::Rect& frame);
    using ui::View::View;
    std::string typeName() const override { return "JobCustomOptimizeButton"; }

    std::string labelText() const;
    // Resizes the view to the text (keeping its origin) and centres the label.
    void setLabelText(const std::string& text);

    std::shared_ptr<ui::Label> buttonLabel;

private:
    void build();
};
