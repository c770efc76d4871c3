#pragma once

#include "foundation/Value.h"
#include "ui/Geometry.h"

#include <optional>
#include <string>

namespace ui {

// The on-screen keyboard. Nothing is drawn: it slides in when a text input becomes first
// responder (after the input told its delegate that editing began) and out when editing ends,
// and tells the app through the default notification centre, with the platform's names and
// user-info keys. Rectangles in user info are arrays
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
    // 216 points unless set.
    double height() const { return height_; }
    void setHeight(double h) { height_ = h; }
    // Where the keyboard is (shown) or would be (hidden), in screen points.
    Rect frame() const;

    // Posts will-show, will-change-frame, did-show and did-change-frame. Already shown (the focus
    // moved to another input), it posts them again with the frame it keeps, as the phone does.
    void show();
    // Posts the hide notifications (nothing when hidden). Ignored during a hand-over.
    void hide();
    // While one input hands the focus to another the keyboard stays up.
    void beginHandOver() { ++handOver_; }
    void endHandOver() { --handOver_; }

    // The primary language of the current input mode ("en-US" unless set, "zh-Hans" for the
    // simplified Chinese keyboard).
    const std::string& inputLanguage() const { return inputLanguage_; }
    void setInputLanguage(std::string language) { inputLanguage_ = std::move(language); }

    static std::optional<Rect> rectFromUserInfo(const fd::Value& userInfo, const std::string& key);
    void resetForTesting();

private:
    void post(bool showing, bool moving);
    bool visible_ = false;
    double height_ = 216;
    int handOver_ = 0;
    std::string inputLanguage_ = "en-US";
};

}  // namespace ui
