#pragma once

#include "ui/View.h"

#include <memory>

class IMIntelligentDataModel;
class IMIntelligentProxy;

// The common base of the campaign screen's blocks: the screen's one proxy and its one record,
// shared by all blocks and changed in place. Subclasses show the record after keeping it.
class IMIntelligentBaseView : public ui::View {
public:
    using ui::View::View;
    std::shared_ptr<IMIntelligentProxy> intelligentProxy;
    const std::shared_ptr<IMIntelligentDataModel>& intelligentInfo() const { return intelligentInfo_; }
    virtual void setIntelligentInfo(std::shared_ptr<IMIntelligentDataModel> info) { intelligentInfo_ = std::move(info); }

private:
    std::shared_ptr<IMIntelligentDataModel> intelligentInfo_;
};
