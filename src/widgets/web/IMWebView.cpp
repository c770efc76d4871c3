#include "widgets/web/IMWebView.h"

std::shared_ptr<IMWebView> IMWebView::initWithFrame(const ui::Rect& frame) {
    auto web = ui::make<IMWebView>(frame);
    web->delegate = std::static_pointer_cast<ui::WebViewDelegate>(web);
    return web;
}
