#pragma once

#include "peers/http/server/HostPeers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peer {

class PeerStore;

// The employer circle of the local web API: a feed of posts by several employers (pictures,
// topics with Base64 content, places, phones), publishing, praise, comments and replies that
// reach the author's list of praises and comments, details of deleted posts, deleting one's own
// posts, report reasons and reports, call counts and the hot topics. The acting user is the one
// of the ticket cookie, never a "uid" parameter. Replies use the request base's envelope
// ("respData" holding the JSON text of {"resultcode", "result", "resultmsg"}). Thread-safe.
class CircleService {
public:
    struct Options {
        int otherPosts = 26;            // seeded posts by other employers, newest first
        int64_t newestSortId = 0;       // the newest seeded post's time (ms); 0: now
        // When the home was first started (ms since 1970): the seeded posts, praises and comments
        // then lie between it and now, oldest first, in their order (newestSortId is not read).
        int64_t firstStart = 0;
        std::string pictureBase;        // where the seeded avatars and the card are loaded from
        std::vector<uint64_t> owners;   // users given a post of their own, praised and commented by others
        // A user's company (the membership's company name) that the user's posts name; none when
        // none is given or it is empty.
        std::function<std::string(uint64_t user)> companyNameOf;
        // Where a user's company is, which names the user's circle ("上海餐饮招聘圈", 上海-静安-
        // 南京西路) on the circle's entry; nothing for a company without a city (北京-朝阳-国贸).
        struct Place {
            std::string cityid, city, areaid, area, bussid, buss;
        };
        std::function<std::optional<Place>(uint64_t user)> placeOf;
        // A user's own name, which the user's posts, comments and praises carry; "圈友" and a
        // number when none is given or it is empty.
        std::function<std::string(uint64_t user)> userNameOf;
    };

    CircleService();
    explicit CircleService(Options options);
    ~CircleService();
    CircleService(const CircleService&) = delete;
    CircleService& operator=(const CircleService&) = delete;

    void install(HttpPeer& peer);
    // Keeps the circle (posts, comments, praises, the authors' lists and counts) in `store` as it
    // changes from now on, a row a thing, each request's rows written together; the circle it
    // kept in an earlier start takes the place of the one made (an earlier version's one record
    // of the whole circle is read into rows once). Until then the circle is in memory.
    void keepIn(std::shared_ptr<PeerStore> store);
    // Answers each picture of the made-up posts, avatars and card (a name under "/circle/big/",
    // "tiny/", "avatar/", "card/", and "/circle/banner.png") on the web API's and the circle
    // picture servers' peers with the PNG that `png` draws for the path; a name this service
    // never gave goes on to the fallback. Posted pictures come from the picture store
    // (PictureStore).
    void installPictures(const HostPeers& hosts, std::function<std::string(const std::string& path)> png) const;

    // Milliseconds since 1970 for new posts, praises and comments (the system clock by default).
    void setClock(std::function<int64_t()> nowMs);

    // Test hooks: a post by another employer, and the posts now held (as the list sends them).
    std::string addOtherPost(const std::string& content, const std::vector<std::string>& pictures,
                             const std::vector<std::string>& topics);
    size_t postCount() const;
    std::vector<std::string> reports() const;  // "stateid:reasonid" by user

    static constexpr uint64_t kFirstOtherAuthor = 9001;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
