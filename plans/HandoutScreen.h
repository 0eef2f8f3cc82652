#pragma once

// The handout of one content ("讲义"): the page the plan server returns for the content's id,
// shown as it came in a web view that runs no script, reads no local file and gets neither the
// token nor the bridge. An empty reply, or the API's envelope with a refusal, is told as a
// failure instead of being shown. "打印" offers "无线打印" (the print service: a PDF under the
// documents folder here) and "发送到邮箱再打印" (the address screen).

#include "shell/BaseScreen.h"
#include "foundation/net/Api.h"

#include <QPointer>

class QPushButton;

namespace platform {
class WebView;
}

namespace plans {

class HandoutScreen final : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWHandoutViewController"); }

    explicit HandoutScreen(QWidget *parent = nullptr);

    void setCourseIdStr(const QString &id) { m_courseId = id; }
    void setCurrentURL(const QString &url) { m_currentUrl = url; }
    void setTitleString(const QString &title) { m_titleString = title; }
    QString courseIdStr() const { return m_courseId; }
    QString currentURL() const { return m_currentUrl; }

    platform::WebView *webview() const { return m_web; }
    bool pageLoaded() const { return m_loaded; }
    // The print choice while it shows.
    QWidget *printPopup() const { return m_popup; }
    QPushButton *popupButton(const QString &title) const;

    void clickRightButton(QAbstractButton *button) override;
    void printTapped();
    void emailTapped();
    void closePopup();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void answered(const foundation::net::ApiResult &result);

    QString m_courseId;
    QString m_currentUrl;
    QString m_titleString;
    platform::WebView *m_web = nullptr;
    bool m_loaded = false;
    QPointer<QWidget> m_popup;
    foundation::net::ApiCall m_call;
};

}  // namespace plans
