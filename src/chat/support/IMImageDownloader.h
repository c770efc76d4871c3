#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {
class Image;
class ImageView;
}  // namespace ui

// Pictures from web addresses, kept in memory and in Library/Caches/ImageCache (named by the
// address's MD5), fetched through the HTTP client. A view shows the placeholder until its
// picture arrives, and only the picture it asked for last.
class IMImageDownloader {
public:
    static IMImageDownloader& shared();

    void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                         std::shared_ptr<ui::Image> placeholder);
    // The picture, from memory or disk, or fetched; nullptr to `done` when it cannot be had.
    void imageWithURL(const std::string& url, std::function<void(std::shared_ptr<ui::Image>)> done);
    std::shared_ptr<ui::Image> cachedImage(const std::string& url);
    void clearMemory() { memory_.clear(); }

private:
    std::string diskPath(const std::string& url) const;
    std::map<std::string, std::shared_ptr<ui::Image>> memory_;
    std::map<std::string, std::vector<std::function<void(std::shared_ptr<ui::Image>)>>> waiting_;
};
