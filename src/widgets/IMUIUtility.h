#pragma once

#include "ui/AlertView.h"
#include "ui/Image.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"
#include "widgets/IMAlertView.h"
#include "widgets/IMAlertView2.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui { class NavigationController; }

// The one place the program shows alerts, the loading view and the short hints that hide by
// themselves. At most one alert, one loading view and one hint exist at a time; a new one
// replaces the one before. Everything runs on the main thread.
class IMUIUtility : public ui::AlertViewDelegate, public ui::TextFieldDelegate, public IMAlertView2Delegate {
public:
    using AlertCallback = IMAlertView::Callback;
    using Completion = std::function<void()>;
    // The tag of the input alert's field, whose text stops growing at 10 characters.
    static constexpr int kInputFieldTag = 12345;
    static constexpr double kHintDuration = 2.0;

    // Buttons: 0 the no text, 1 the yes text.
    static void showYesOrNoAlertViewNoTextTitleMesageCallback(const std::string& yes, const std::string& no,
                                                              const std::string& title, const std::string& message,
                                                              AlertCallback callback);
    // Buttons: 0 the no text, 1 the yes text, 2 the second text.
    static void showYesOrNoAlertViewTwoTextNoTextTitleMesageCallback(const std::string& yes, const std::string& two,
                                                                     const std::string& no, const std::string& title,
                                                                     const std::string& message, AlertCallback callback);
    // Button 0: the OK text.
    static void showOkAlertViewTitleMesageCallback(const std::string& ok, const std::string& title,
                                                   const std::string& message, AlertCallback callback);
    // One plain text field; the callback receives its text.
    static void showInputAlertViewNoTextTitleMesagePlaceholderCallback(const std::string& yes, const std::string& no,
                                                                       const std::string& title,
                                                                       const std::string& message,
                                                                       const std::string& placeholder,
                                                                       AlertCallback callback);

    // The window-wide loading view; always reads "加载中...", whatever the text.
    static void showLoading(const std::string& text);
    static void showLoadingInViewHintText(const std::shared_ptr<ui::View>& view, const std::string& text);
    static void hideLoading();

    // Window-wide hints with an icon, hidden after 2 s; then the completion runs.
    static void showAutoHidHintImageNameCompletionBlock(const std::string& text, const std::string& imageName,
                                                        Completion completion);
    static void showSucceedHintCompletionBlock(const std::string& text, Completion completion);
    static void showFailedHintCompletionBlock(const std::string& text, Completion completion);
    static void showInformationHintCompletionBlock(const std::string& text, Completion completion);
    // A success box with the icon over styled text (markup of IMAttributeString).
    static void showSucceedHintWithRTViewCompletionBlock(const std::string& markup, Completion completion);
    // A text-only hint over the given view.
    static void showAlertHintCompletionBlockAndView(const std::string& text, Completion completion,
                                                    const std::shared_ptr<ui::View>& view);

    // Closes the alert (as if its button 0 was pressed), the loading view and the hint.
    static void closeAllPopAlert();
    // Slides the bar out to the left over 0.35 s, then hides it.
    static void hideNavigationControllerFromRightToLeft(ui::NavigationController& navigation);
    // The image covering a target of (width, height), turned to the image's orientation;
    // nullptr (logged "could not scale image") when nothing could be drawn.
    static std::shared_ptr<ui::Image> scaleImageToSizeSize(const ui::Image& image, ui::Size size);

    // What is on screen in the slots (for tests and the kick-out path).
    static IMAlertView* currentAlert();
    static ui::ProgressHUD* loadingView();
    static ui::ProgressHUD* hintView();
    // Where the launch advertisement is, while it shows (set by the app shell's launch
    // operation manager; none by default). The loading view goes just below it.
    static std::function<std::shared_ptr<ui::View>()> launchViewProvider;
    // Empties the slots (tests).
    static void resetForTesting();

    // Delegate methods of the one delegate object.
    void didDismissWithButtonIndex(ui::AlertView& alert, int index) override;
    void didDismissWithAlertViewWithButtonIndex(IMAlertView2& alert, int index) override;
    bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

private:
    static void showAlert(std::string title, std::string message, const std::string& cancel,
                          std::vector<std::string> others, bool input, const std::string& placeholder,
                          AlertCallback callback);
    static std::shared_ptr<ui::ProgressHUD> makeHint(const std::shared_ptr<ui::View>& over);
};
