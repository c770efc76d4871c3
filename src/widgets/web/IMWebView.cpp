/*
 * Creates the web view as its own delegate, set once a shared_ptr holds it, and hands telephone
 * links to IMUtilityPhone.
 */
#include "widgets/web/IMWebView.h"

#include "net/phone/IMUtilityPhone.h"

std::shared_ptr<IMWebView> IMWebView::initWithFrame(const ui::Rect& frame) {
    auto web = ui::make<IMWebView>(frame);
    web->delegate = std::static_pointer_cast<ui::WebViewDelegate>(web);
    return web;
}

void IMWebView::openTelephoneLink(const std::string& url) { IMUtilityPhone::callLink(url); }
