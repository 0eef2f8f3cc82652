#pragma once

// Answers of an upload server that stored no picture, for every upload's tests: error pages
// with 4xx and 5xx statuses, an empty body, a success envelope that came with an error status,
// a dropped connection, and no answer at all. Each must count as a failed upload, whatever the
// screen, and leave the picture shown as the server holds it.

#include "devserver/DevServer.h"
#include "foundation/net/Api.h"
#include "platform/core/Config.h"

#include <QJsonObject>
#include <memory>
#include <vector>

namespace kwtest {

struct UploadFailure
{
    const char *what;
    devserver::Reply reply;
    // The server takes the picture and never answers: the upload ends by its time limit.
    bool neverAnswers = false;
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
        // Ten minutes late: far past any upload's time limit (the server thread stays free).
        {"no answer", Reply::json(success).after(10 * 60 * 1000), true},
    };
}

// While it lives, an upload is given up after `ms`; the setting is as before afterwards.
class UploadTimeLimit
{
public:
    explicit UploadTimeLimit(int ms)
        : m_before(platform::Config::value(QStringLiteral("net/uploadTimeoutMs")))
    {
        platform::Config::set(QStringLiteral("net/uploadTimeoutMs"), ms);
    }
    ~UploadTimeLimit() { platform::Config::set(QStringLiteral("net/uploadTimeoutMs"), m_before); }
    UploadTimeLimit(const UploadTimeLimit &) = delete;
    UploadTimeLimit &operator=(const UploadTimeLimit &) = delete;

private:
    QVariant m_before;
};

// The time limit a case of the table needs while it runs: a short one for the case that never
// answers (so that the test need not wait the real minute), none for the others.
inline std::unique_ptr<UploadTimeLimit> timeLimitFor(const UploadFailure &failure)
{
    return failure.neverAnswers ? std::make_unique<UploadTimeLimit>(400) : nullptr;
}

}  // namespace kwtest
