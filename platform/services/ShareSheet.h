#pragma once

// The social-share SDK's sheet: the client hands it the text, picture and links of a share and
// the platforms to offer; the sheet lists them at the bottom of the window with "取消". Choosing
// a platform posts the share there (here: recorded in the service journal and kept for tests),
// closes the sheet, tells the teacher ("已分享到微信好友") and answers `finished` with the platform
// and 200; "取消" or a touch outside closes it without an answer. Platforms that the share
// configuration hides when their application is missing are left out
// (SocialShare::visiblePlatforms).
//
//   platform::ShareContent content;
//   content.text = "…";  content.imageName = "Icon-share.png";
//   content.titles["wxsession"] = "…";  content.urls["wxsession"] = "https://…";
//   platform::ShareSheet::present(appKey, content, {"wxsession", "wxtimeline", "sina"});

#include "platform/ui/Popup.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAbstractButton;

namespace platform {

struct ShareContent
{
    QString text;
    QString imageName;              // a picture of the client, by name
    QMap<QString, QString> titles;  // platform → title
    QMap<QString, QString> urls;    // platform → link
};

class ShareSheet final : public PopupView
{
    Q_OBJECT
public:
    using Finished = std::function<void(const QString &platform, int code)>;

    // Lays the sheet over `host` (nullptr: the key window) and returns it.
    static ShareSheet *present(const QString &appKey, const ShareContent &content,
                               const QStringList &platforms, Finished finished = {},
                               QWidget *host = nullptr);

    QString appKey() const { return m_appKey; }
    ShareContent content() const { return m_content; }
    QStringList platforms() const { return m_platforms; }
    // The button of a platform ("wxsession"), or "取消" for "cancel".
    QAbstractButton *button(const QString &platform) const;

    // The shown name of a platform ("微信好友").
    static QString platformName(const QString &platform);

    // What the last sheet was given, and the shares posted from sheets (tests read them).
    struct Posted
    {
        QString platform;
        ShareContent content;
    };
    static std::optional<ShareSheet *> current();
    static QList<Posted> posted();
    static void resetForTesting();

private:
    ShareSheet(const QString &appKey, const ShareContent &content, const QStringList &platforms,
               Finished finished);
    void choose(const QString &platform);

    QString m_appKey;
    ShareContent m_content;
    QStringList m_platforms;
    Finished m_finished;
    QMap<QString, QAbstractButton *> m_buttons;
};

}  // namespace platform
