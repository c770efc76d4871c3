/*
 * Remembers a thumbnail weakly and derives its placeholder and snapshot when it is set.
 */
#include "pictures/VzPhoto.h"

#include "render/Renderer.h"

void VzPhoto::setSrcImageView(const std::shared_ptr<ui::ImageView>& view) {
    src_ = view;
    placeholder_ = view ? view->image() : nullptr;
    capture_ = view && view->clipsToBounds() ? ui::Renderer::render(*view) : nullptr;
}
