#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peer {

class PeerStore;

// The resume site's package page ("/tessel/showresumepackage"): for the acting user of the
// ticket cookie, an HTML page whose links call the app ("/tessel/Qvtessel:<command>", percent
// escaped as a page writes them): "buy" for each package with its order fields ("productname",
// "productdesc", "notifyurl", "orderid", "ordermoney", "sign", "merid", "validpaytime",
// "starttime", "endtime"), "buycomplete" with "successflag" 1 and "isfirst" (1 on the user's
// first page only), and "close". Without a ticket the page carries only "loginout".
// An order paid in full (paid()) delivers its package's downloads once (setOnBought).
// Thread-safe.
class ResumePackageService {
public:
    static constexpr const char* kPagePath = "/tessel/showresumepackage";

    // `site` is the resume site's base the page's absolute addresses start with.
    explicit ResumePackageService(std::string site);
    ~ResumePackageService();
    ResumePackageService(const ResumePackageService&) = delete;
    ResumePackageService& operator=(const ResumePackageService&) = delete;

    void install(HttpPeer& peer);
    // Keeps the orders issued (and whether each was delivered) and the users who saw the page in
    // `store`, a row each (a page writes its orders, a payment its order's; each is read when
    // asked for, and a start reads only the highest order id, new ones going on after it); an
    // earlier version's records move into rows once.
    void keepIn(std::shared_ptr<PeerStore> store);
    // Told, once per order, of the downloads an account bought.
    void setOnBought(std::function<void(uint64_t uid, int downloads)> bought);
    // The pay centre's word that an account paid `cents` for an order: an order of the page,
    // issued to that account for that amount and not delivered yet, is delivered.
    void paid(uint64_t uid, const std::string& orderId, int64_t cents);
    // The "href" of every link of a page, in order, as written.
    static std::vector<std::string> links(const std::string& html);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
