/*
 * Declares the panel and the delegate that hears its clicks. A click runs from a button through
 * btnClickAction to actionClickAndBtn, with the item's index as the tag. The panel holds its
 * delegate weakly, so clicks are dropped once the delegate is gone.
 */
#pragma once

#include "chat/model/IMChatBaseStaticModel.h"
#include "ui/Button.h"
#include "ui/View.h"

#include <memory>
#include <vector>

class IMChatFunctionViewDelegate {
public:
    virtual ~IMChatFunctionViewDelegate() = default;
    // The tag is the item's zero-based position in the vector the panel was built from, so
    // reordering the items changes what a tag means.
    virtual void actionClickAndBtn(long tag, ui::Button& button) {}
};

// The chat function panel: one picture button with its title per item.
class IMChatFunctionView : public ui::View {
public:
    static std::shared_ptr<IMChatFunctionView> initWithFramePointAndModelArr(ui::Point origin,
                                                                             const std::vector<IMChatFunctionModel>& items);
    std::string typeName() const override { return "IMChatFunctionView"; }

    std::weak_ptr<IMChatFunctionViewDelegate> delegate;
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

    void initUIWithArr(const std::vector<IMChatFunctionModel>& items);
    void btnClickAction(ui::Button& button);

private:
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};
