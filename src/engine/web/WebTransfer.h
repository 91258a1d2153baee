// Internal to the web layer: the libcurl state of a request while it runs.
#pragma once

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>

#include "engine/web/WebRequest.h"

namespace engine {

struct WebRequest::Transfer {
    CURL* easy = nullptr;          // owned by the WebRequestSystem
    curl_mime* mime = nullptr;     // owned here
    curl_slist* headers = nullptr; // owned here
    std::FILE* file = nullptr;     // the ".part" file of a file download
    std::filesystem::path partPath;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (mime) curl_mime_free(mime);
        if (headers) curl_slist_free_all(headers);
        if (file) std::fclose(file);
    }
};

// Reason phrase of a status code for status lines that carry none (HTTP/2).
const char* HttpReasonPhrase(long code);

}  // namespace engine
