/*
 * Builds one JSON object by joining strings in groups that share an address form: plain http, http
 * with a closing slash, https, then the messaging address, which has no scheme.
 */
#include "peers/http/server/LocalServerSettings.h"

namespace peer {

std::string localServerSettings() {
    std::string text = "{";
    for (const char* key : {"product_host", "web_api", "passport", "picture_upload", "map", "phone_check_api",
                            "captcha_api", "recruit_publish", "resume_site", "fast_hire", "share_info", "image_host",
                            "business_web", "template_site", "fast_hire_web", "feedback", "product_site", "portal",
                            "pay_centre_http", "feature_pages", "top_rules"})
        text += std::string("\"") + key + "\": \"http://127.0.0.1:0\", ";
    for (const char* key : {"circle_thumb", "circle_full", "circle_picture"})
        text += std::string("\"") + key + "\": \"http://127.0.0.1:0/\", ";
    for (const char* key : {"passport_secure", "pay_centre"})
        text += std::string("\"") + key + "\": \"https://127.0.0.1:0\", ";
    // Every entry added above ends in ", ", so the object has to close with members that carry no
    // trailing comma.
    return text + "\"messaging_fallback\": \"127.0.0.1:0\", \"local_peers_apart\": true}";
}

}  // namespace peer
