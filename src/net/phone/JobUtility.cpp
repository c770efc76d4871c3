/*
 * Two independent view helpers: one places a call by loading a tel: address in a web view, the
 * other shifts a view when the keyboard would cover its input field.
 */
#include "net/phone/JobUtility.h"
#include "foundation/Value.h"

#include "net/phone/IMUtilityPhone.h"
#include "foundation/Device.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/WebView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

void JobUtility::makeCallWithView(const fd::Value& number, ui::View& view) {
    if (!number.is_string()) return;
    std::string text = number.get<std::string>();
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (text.empty() || upper == "NULL" || text == "(null)") return;
    // Only dialling characters reach the URL.
    std::string dialled = IMUtilityPhone::dialledNumber(text);
    // Text such as "abc" passes the checks above but leaves nothing to dial.
    if (dialled.empty()) return;
    auto webView = std::make_shared<ui::WebView>();
    view.addSubview(webView);
    webView->loadRequest("tel:" + dialled);
}

void JobUtility::changeHeightWithKeyboardHeightInputViewBackViewIsSelfView(float keyboardHeight, ui::View& inputView,
                                                                         ui::View& backView, bool isSelfView) {
    ui::Rect rect = backView.convertRectFrom(inputView.frame(), inputView.superview());
    double bottom = rect.origin.y + rect.size.height;
    if (!isSelfView) {
        int major = std::atoi(fd::Device::current().systemVersion().c_str());
        // A version that atoi cannot read gives 0 and is treated like 7 and later.
        bottom += major >= 7 || major == 0 ? 64 : 44;
    }
    // With a 568-point screen, a bottom of 464 and a keyboard of 216, y is -112 and backView moves
    // up by that much. Zero or more means the field is already clear.
    float y = static_cast<float>(ui::Screen::main().size().height) - static_cast<float>(bottom) - keyboardHeight;
    if (y >= 0) return;
    ui::Rect frame = backView.frame();
    frame.origin = {0, y};
    ui::View* back = &backView;
    ui::View::animate(0.3, [back, frame] { back->setFrame(frame); });
}
