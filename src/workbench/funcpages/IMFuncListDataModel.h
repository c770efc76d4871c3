#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// One feature of the function pages: its list picture, its introduction page and the detail
// screen's bottom button.
class IMFuncListDataModel {
public:
    // The button's action, run on its receiver while the receiver lives.
    using Action = std::function<void()>;

    std::string imageName;
    std::string detailUtl;
    std::string detailTitle;
    // Empty: no bottom bar.
    std::string linkBtnText;
    // The receiver, held weakly (the list is the receiver of its own entries); none: the
    // button goes back one screen.
    std::weak_ptr<void> linkBtnTarget;
    Action linkBtnSelector;

    // The feature-page host (plain http) followed by the path.
    static std::string pageAddress(const std::string& path);

    template <class T>
    static std::shared_ptr<IMFuncListDataModel> createVisitorFootprintDataWithTargetSelector(const std::shared_ptr<T>& target,
                                                                                            void (T::*selector)()) {
        return make("team_footprint", "/static/mogi/tessel3.html", "优选访客-功能介绍", "马上使用", target, selector);
    }
    template <class T>
    static std::shared_ptr<IMFuncListDataModel> createSmartRecommendDataWithTargetSelector(const std::shared_ptr<T>& target,
                                                                                          void (T::*selector)()) {
        return make("team_recommend", "/static/mogi/tessel1.html", "智能推荐-功能介绍", "马上设置", target, selector);
    }
    template <class T>
    static std::shared_ptr<IMFuncListDataModel> createRegistrationDataWithTargetSelector(const std::shared_ptr<T>& target,
                                                                                        void (T::*selector)()) {
        return make("team_registration", "/static/mogi/tessel2.html", "签到-功能介绍", "马上签到", target, selector);
    }

private:
    template <class T>
    static std::shared_ptr<IMFuncListDataModel> make(const char* image, const char* path, const char* title,
                                                     const char* button, const std::shared_ptr<T>& target,
                                                     void (T::*selector)()) {
        auto entry = std::make_shared<IMFuncListDataModel>();
        entry->imageName = image;
        entry->detailUtl = pageAddress(path);
        entry->detailTitle = title;
        entry->linkBtnText = button;
        if (target && selector) {
            entry->linkBtnTarget = target;
            std::weak_ptr<T> receiver = target;
            entry->linkBtnSelector = [receiver, selector] {
                if (auto r = receiver.lock()) ((*r).*selector)();
            };
        }
        return entry;
    }
};
