/*
 * Passes the chat's picture requests on to the widgets' loader, so chat code depends on this class
 * alone.
 */
#include "chat/support/ChatImageLoading.h"

#include "widgets/ImageViewLoading.h"

void ChatImageLoading::setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                       std::shared_ptr<ui::Image> placeholder) {
    ImageViewLoading::setImageWithURL(view, url, std::move(placeholder));
}
