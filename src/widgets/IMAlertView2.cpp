#include "widgets/IMAlertView2.h"

void IMAlertView2::dismissWithClickedButtonIndexWithAnimate(int buttonIndex, bool) {
    auto self = weak_from_this().lock();
    if (auto d = delegate.lock()) d->willDismissWithAlertViewWithButtonIndex(*this, buttonIndex);
    endEditing(true);
    removeFromSuperview();
    if (auto d = delegate.lock()) d->didDismissWithAlertViewWithButtonIndex(*this, buttonIndex);
}
