#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "widgets/layout/Group.h"

#include <memory>

class IMImageChooseControlViewDelegate {
public:
    virtual ~IMImageChooseControlViewDelegate() = default;
    virtual void imImageChooseControlViewSelectButtonOnTap() = 0;
};

// The chooser's empty state: the two hints and the add button at the right.
class IMImageChooseControlView : public Group {
public:
    IMImageChooseControlView();
    std::string typeName() const override { return "IMImageChooseControlView"; }

    std::shared_ptr<ui::Button> selectButton;
    std::shared_ptr<ui::Label> promptLabel;
    std::weak_ptr<IMImageChooseControlViewDelegate> delegate;
};
