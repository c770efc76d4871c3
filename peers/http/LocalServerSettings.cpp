/*
 * Builds the settings text with port 0 in each address; the messaging entry comes last because it
 * alone has no comma after it and closes the object.
 */
#include "peers/http/LocalServerSettings.h"

namespace peer {

std::string localServerSettings() {
    std::string text = "{";
    for (const char* key : {"product_host", "web_api", "passport", "picture_upload", "map", "pay_centre_http",
                            "recruit_publish", "resume_site", "fast_hire", "feedback", "product_site", "portal"})
        text += std::string("\"") + key + "\": \"http://127.0.0.1:0\", ";
    for (const char* key : {"passport_secure", "pay_centre"})
        text += std::string("\"") + key + "\": \"https://127.0.0.1:0\", ";
    return text + "\"messaging_fallback\": \"127.0.0.1:0\"}";
}

}  // namespace peer
