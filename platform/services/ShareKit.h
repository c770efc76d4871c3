#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fd {

// The social share kit's channels.
enum class ShareChannel { QQFriends, QZone, SinaWeibo, TencentWeibo, SMS };

enum class ShareState { Begin, Success, Fail, Cancel };

// A content object as the kit takes it.
struct ShareContent {
    std::string text, defaultContent, title, url, description;
    std::string imagePNG;   // a picture's bytes, or empty
    std::string imageUrl;   // a picture by address, or empty
    bool newsMedia = true;
};

// Stand-in for the social share kit: registration of each channel, shares that finish when a
// test says so, and the return through the app's URL hand-over for its own schemes.
// Main thread only.
class ShareKit {
public:
    using Result = std::function<void(ShareState state, int errorCode)>;
    static ShareKit& shared();

    void registerApp(const std::string& appKey);
    // One channel's registration: its keys (kept, never logged) and redirect address.
    void connect(ShareChannel channel, std::map<std::string, std::string> keys);
    void connectSMS();
    void setSingleSignOn(bool on) { singleSignOn_ = on; }
    void share(ShareChannel channel, const ShareContent& content, Result result);
    // Takes only the kit's own schemes ("tencent" + QQ id, "wb" + Weibo key).
    bool handleOpenURL(const std::string& url);

    // ---- tests
    struct Share {
        ShareChannel channel;
        ShareContent content;
    };
    std::vector<Share> shares;
    std::vector<std::string> registrations;  // in order: "app", "sina", "qq", ...
    const std::map<std::string, std::string>& keys(ShareChannel channel) { return keys_[channel]; }
    const std::string& appKey() const { return appKey_; }
    bool singleSignOn() const { return singleSignOn_; }
    // Finishes the oldest share still waiting.
    void finish(ShareState state, int errorCode = 0);
    std::vector<std::string> handledURLs;
    void reset();

private:
    ShareKit() = default;
    std::string appKey_;
    std::map<ShareChannel, std::map<std::string, std::string>> keys_;
    std::vector<Result> waiting_;
    bool singleSignOn_ = false;
};

}  // namespace fd
