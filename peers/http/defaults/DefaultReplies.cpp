#include "peers/http/defaults/DefaultReplies.h"

#include "peers/http/publishing/PostingReplies.h"

#include <cstdlib>
#include <regex>
#include <string>

namespace peer {

namespace {

// A place the map service names: its city, district and business area, each as id, pinyin and
// name, at a coordinate (the business areas are resume search's, `ResumeSearchService`).
struct MapPlace {
    const char* city[3];
    const char* area[3];
    const char* buss[3];
    double latitude, longitude;
};

// Beijing answers its one place wherever in the city the position is; the other cities the
// place nearest to the position.
const MapPlace kMapPlaces[] = {
    {{"1", "bj", "北京"}, {"1142", "chaoyang", "朝阳"}, {"114201", "guomao", "国贸"}, 39.9042, 116.4074},
    {{"2", "sh", "上海"}, {"1201", "pudong", "浦东"}, {"120101", "lujiazui", "陆家嘴"}, 31.2397, 121.4998},
    {{"2", "sh", "上海"}, {"1201", "pudong", "浦东"}, {"120102", "zhangjiang", "张江"}, 31.2040, 121.5907},
    {{"2", "sh", "上海"}, {"1202", "xuhui", "徐汇"}, {"120201", "xujiahui", "徐家汇"}, 31.1885, 121.4365},
    {{"2", "sh", "上海"}, {"1203", "jingan", "静安"}, {"120301", "nanjingxilu", "南京西路"}, 31.2290, 121.4480},
    {{"79", "sz", "深圳"}, {"7901", "nanshan", "南山"}, {"790101", "kejiyuan", "科技园"}, 22.5333, 113.9304},
    {{"79", "sz", "深圳"}, {"7902", "futian", "福田"}, {"790201", "huaqiangbei", "华强北"}, 22.5431, 114.0579},
    {{"79", "sz", "深圳"}, {"7903", "baoan", "宝安"}, {"790301", "baoanzhongxin", "宝安中心"}, 22.5550, 113.8830},
    {{"8", "gz", "广州"}, {"801", "tianhe", "天河"}, {"80101", "tianhecheng", "天河城"}, 23.1246, 113.3612},
    {{"8", "gz", "广州"}, {"802", "yuexiu", "越秀"}, {"80201", "beijinglu", "北京路"}, 23.1290, 113.2668},
    {{"122", "hz", "杭州"}, {"12201", "xihu", "西湖"}, {"1220101", "wulin", "武林"}, 30.2595, 120.1300},
    {{"122", "hz", "杭州"}, {"12202", "binjiang", "滨江"}, {"1220201", "jiangnan", "江南"}, 30.2084, 120.2119},
};

std::string mapReply(double longitude, double latitude) {
    const MapPlace* nearest = &kMapPlaces[0];
    double best = -1;
    for (const auto& place : kMapPlaces) {
        const double dy = place.latitude - latitude, dx = place.longitude - longitude;
        if (best < 0 || dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = &place;
        }
    }
    auto triple = [](const char* const (&parts)[3]) {
        return std::string("[\"") + parts[0] + "\",\"" + parts[1] + "\",\"" + parts[2] + "\"]";
    };
    std::string result = "{\"city\":" + triple(nearest->city) + ",\"area\":" + triple(nearest->area);
    if (nearest->buss[0]) result += ",\"buss\":" + triple(nearest->buss);
    return "{\"result\":" + result + "}}";
}

}  // namespace

void installDefaultReplies(const HostPeers& hosts, PictureStore pictures, std::shared_ptr<PeerStore> store, OwnPosts own) {
    // The app's log reports come compressed.
    hosts.on("web_api", "POST", "/logreport/batup", HttpReply::json("{}"));
    hosts.takesBytes("web_api", "POST", "/logreport/batup");
    hosts.on("web_api", "GET", "/comm/getunitparam", HttpReply::json(R"({"respCode":0,"respData":[]})"));
    // The pictures: uploads on the picture host, kept pictures wherever pictures are served.
    pictures.install(hosts);
    if (HttpPeer* web = hosts.peerOf("web_api")) installPostingReplies(*web, std::move(store), std::move(own));
    // A position's place, asked by its longitude and latitude: "<lon>/<lat>/".
    hosts.onShape("map", [](const HttpExchange& request) -> std::optional<HttpReply> {
        static const std::regex shape(R"(/api/map/zbForTess/(-?[0-9]+(\.[0-9]+)?)/(-?[0-9]+(\.[0-9]+)?)/)");
        std::smatch found;
        if (request.method != "GET" || !std::regex_match(request.path, found, shape)) return std::nullopt;
        return HttpReply::json(mapReply(std::strtod(found[1].str().c_str(), nullptr), std::strtod(found[3].str().c_str(), nullptr)));
    });
}

void installNotServed(HttpPeer& peer, std::function<void(const HttpExchange&)> unserved) {
    peer.setFallback([unserved = std::move(unserved)](const HttpExchange& request) {
        if (unserved) unserved(request);
        return HttpReply::json(R"({"respCode":-1,"errMsg":"not served by the local peer"})", 404);
    });
}

}  // namespace peer
