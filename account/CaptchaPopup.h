#pragma once

// The image-captcha dialog of the SMS-code screens. When the server answers a code request with
// 5555 and a captcha id, the screen (the host) stores the id in UiState::tokenidStr and lays
// this view over the key window; the view loads the picture, takes the typed characters into
// UiState::codeStr, has the server check them and, once they are accepted, emits solved() (the
// host sends the code request again with "yzmid" and "code") and slides away.
//
//   UiState::shared().setTokenidStr(captchaId);
//   auto *captcha = CaptchaPopup::showOnKeyWindow();   // it removes itself when done
//   connect(captcha, &CaptchaPopup::solved, this, &Host::repeatGetCode);

#include "foundation/net/Api.h"
#include "platform/core/NetworkAccess.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace account {

class CaptchaPopup : public QWidget
{
    Q_OBJECT
public:
    // Builds the card and at once asks for the picture.
    explicit CaptchaPopup(const QRect &frame, QWidget *parent = nullptr);
    ~CaptchaPopup() override;

    // What every host does once it has stored the captcha id: a view of the screen's size,
    // dimmed light grey at 60 %, laid over the key window. A host connects solved() with itself
    // as the context, so a host that is gone by the time the server answers is not called.
    static CaptchaPopup *showOnKeyWindow();
    // The host's light grey at 60 % behind the card.
    static QColor dimColor();
    void setBackgroundColor(const QColor &color);

    QWidget *backview() const { return m_backview; }
    QLineEdit *imaCodeTF() const { return m_imaCodeTF; }
    QLabel *imageV() const { return m_imageV; }
    QPushButton *refreshBtn() const { return m_refreshBtn; }
    QPushButton *cancelBtn() const { return m_cancelBtn; }
    QPushButton *trueBtn() const { return m_trueBtn; }
    QPushButton *pubBtn() const { return m_pubBtn; }

    // The picture's address for a captcha id: percent-encoded after "yzmid=", with the leading
    // marker replaced by its base address.
    static QString pictureUrl(const QString &captchaId);
    // The view's own marker replacement: only the leading marker ("~", "@", "$" or "^"), so
    // that marker characters inside the captcha id stay as they are.
    static QString replaceAddressUrl(const QString &url);

    void clickRefreshButton();
    void clickCancelButton();
    void clickTrueButton();
    void requestCodeData();
    void checkCodeData();
    void moveAlertView(QPushButton *button);

    // Whether a check of the typed characters is under way.
    bool isChecking() const { return m_check.isPending(); }

signals:
    // The server accepted the typed characters: the host sends the code request again with them.
    void solved();
    // A picture reply was shown (or found not to be a picture); for tests and the screens tool.
    void pictureLoaded(bool isPicture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void createViews();

    QColor m_background;
    QWidget *m_backview = nullptr;
    QLineEdit *m_imaCodeTF = nullptr;
    QLabel *m_imageV = nullptr;
    QPushButton *m_refreshBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_trueBtn = nullptr;
    QPushButton *m_pubBtn = nullptr;
    foundation::net::ApiCall m_check;
    platform::NetworkAccess m_pictureClient{this};
    bool m_leaving = false;
};

}  // namespace account
