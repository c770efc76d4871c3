#pragma once

#include "foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

// A first-use guide: its id, its pages and where its "shown" mark is kept (0 per user, 1 shared).
class IMGuideConfig {
public:
    std::string guideId;
    fd::Value guideArray = fd::Value::array();
    int guideType = 0;
};

// The least of the app shell's guide manager that screens need: shows each guide once. The
// "shown" mark is kept under "GUIDE_" + id in the key-value table of the user's file (type 0)
// or of the shared file (type 1); other types are never shown. The guide view itself belongs
// to the app shell, so here a shown guide is only recorded.
class IMGuideManager {
public:
    static IMGuideManager& shareInstance();
    // True when the guide was shown now.
    bool showGuide(const std::shared_ptr<IMGuideConfig>& config);
    // Every guide id shown, in order (tests).
    const std::vector<std::string>& shownGuides() const { return shown_; }
    void resetForTesting() { shown_.clear(); }

private:
    IMGuideManager() = default;
    std::vector<std::string> shown_;
};
