#pragma once

#include "net/URLRequest.h"

#include <cstdint>
#include <optional>
#include <string>

class IMUIMessageModel;

// The POST that takes a chat file to the picture host; the body is the file's bytes.
class ChatUploadRequest {
public:
    enum class Kind { Picture, Voice, RichVoice };

    // "<host>/upload?sid=..&did=..&dtp=1&tm=..&md5=..&name=<md5>.jpg&len=.." and the voice forms.
    static std::string url(Kind kind, const IMUIMessageModel& model, int64_t nowMillis, size_t length);
    static std::optional<URLRequest> build(Kind kind, const IMUIMessageModel& model, const std::string& bytes);
    // The cached file of the model's picture or voice: its MD5 with ".jpg" or ".wav".
    static std::string fileNameOf(const IMUIMessageModel& model);
};
