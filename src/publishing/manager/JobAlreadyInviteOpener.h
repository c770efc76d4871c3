#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class JobResumeModel;
namespace ui {
class ViewController;
}

// Publishing shows the job seekers it invited on the invitations' grabbed list, which lives
// above this library and installs the maker at launch. Unset, nothing opens.
class JobAlreadyInviteOpener {
public:
    using Maker = std::function<std::shared_ptr<ui::ViewController>(
        const std::vector<std::shared_ptr<JobResumeModel>>& invited, int64_t fromType)>;
    static Maker& maker() {
        static Maker made;
        return made;
    }
};
