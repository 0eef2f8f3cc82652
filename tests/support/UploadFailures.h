#pragma once

// Answers of an upload server that stored no picture, for every upload's tests: error pages
// with 4xx and 5xx statuses, an empty body, a success envelope that came with an error status,
// and no answer at all. Each must count as a failed upload, whatever the screen.

#include "devserver/DevServer.h"

#include <QJsonObject>
#include <vector>

namespace kwtest {

struct UploadFailure
{
    const char *what;
    devserver::Reply reply;
};

inline std::vector<UploadFailure> uploadFailures()
{
    using devserver::Reply;
    // An envelope that would be a success with a path, sent by something that failed.
    const QJsonObject success{{"code", 2001},
                              {"msg", "成功"},
                              {"data", QJsonObject{{"path", "/upload/never-stored.jpg"}}}};
    return {
        {"413 with an HTML page", Reply::html("<html><body><h1>413 Request Entity Too Large</h1></body></html>", 413)},
        {"500 with an HTML page", Reply::html("<html><body>500 Internal Server Error</body></html>", 500)},
        {"200 with an empty body", Reply::text(QByteArray(), "text/plain", 200)},
        {"200 with an HTML page", Reply::html("<html><body>ok</body></html>", 200)},
        {"502 carrying a success envelope", Reply::json(success, 502)},
        {"a dropped connection", Reply::drop()},
    };
}

}  // namespace kwtest
