#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// In place of the contact list when the address book gave nothing.
class IMCRMEmptyView : public ui::View {
public:
    static constexpr const char* kTitle = "未读到您的通讯录";
    static constexpr const char* kDetail = "Tessel支持对通讯录里的联系人群发信息哦";

    explicit IMCRMEmptyView(const ui::Rect& frame);
    std::string typeName() const override { return "IMCRMEmptyView"; }

    std::shared_ptr<ui::Label> aboveLb;
    std::shared_ptr<ui::Label> detailLb;
};
