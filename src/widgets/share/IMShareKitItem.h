#pragma once

#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}  // namespace ui
class IMShareKitItem;

class IMShareKitItemDelegate {
public:
    virtual ~IMShareKitItemDelegate() = default;
    virtual void IMShareKitItemClicked(IMShareKitItem&) {}
};

// One channel of the share panel: the channel's picture button over its caption.
class IMShareKitItem : public ui::View {
public:
    // One channel: the picture, the caption key, the place on the panel (-1 not shown) and
    // the usage event's "type".
    struct Channel {
        int type;
        const char* image;
        const char* captionKey;
        int place;
        const char* eventType;
    };
    // The channel of a type; an unknown type gets "sharekit_icon_qq", no caption, no event type.
    static Channel channel(int type);

    IMShareKitItem(const ui::Rect& frame, std::weak_ptr<IMShareKitItemDelegate> delegate, int type);
    std::string typeName() const override { return "IMShareKitItem"; }
    void creatSubView();
    void buttonAction();

    int type;
    std::weak_ptr<IMShareKitItemDelegate> delegate;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::Label> textlabel;
};
