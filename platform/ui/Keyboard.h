#pragma once

#include "foundation/Value.h"
#include "ui/Geometry.h"

#include <optional>
#include <string>

namespace ui {

// The on-screen keyboard. Nothing is drawn: it slides in when a text input becomes first
// responder and out when editing ends, and tells the app through the default notification
// centre, with the platform's names and user-info keys. Rectangles in user info are arrays
// [x, y, width, height] in screen points.
class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char* kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kBoundsKey = "UIKeyboardBoundsUserInfoKey";
    static constexpr const char* kAnimationDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kAnimationCurveKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr double kAnimationDuration = 0.25;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    // The current input mode's primary language ("en-US" unless set; "zh-Hans" for pinyin).
    const std::string& primaryLanguage() const { return primaryLanguage_; }
    void setPrimaryLanguage(std::string language) { primaryLanguage_ = std::move(language); }
    // 216 points unless set.
    double height() const { return height_; }
    void setHeight(double h) { height_ = h; }
    // Where the keyboard is (shown) or would be (hidden), in screen points.
    Rect frame() const;

    // Posts will-show, will-change-frame, did-show and did-change-frame (nothing when shown).
    void show();
    // Posts the hide notifications (nothing when hidden). Ignored during a hand-over.
    void hide();
    // While one input hands the focus to another the keyboard stays up.
    void beginHandOver() { ++handOver_; }
    void endHandOver() { --handOver_; }

    static std::optional<Rect> rectFromUserInfo(const fd::Value& userInfo, const std::string& key);
    void resetForTesting();

private:
    void post(bool showing);
    bool visible_ = false;
    double height_ = 216;
    int handOver_ = 0;
    std::string primaryLanguage_ = "en-US";
};

}  // namespace ui
