#pragma once

// The image-captcha dialog of the SMS-code screens. When the server answers a code request with
// 5555 and a captcha id, the screen (the host) stores the id in KWUserData::tokenidStr and lays
// this view over the key window; the view loads the picture, takes the typed characters into
// KWUserData::codeStr, has the server check them and, once they are accepted, calls the host's
// repeatGetCode() (which sends the code request again with "yzmid" and "code") and slides away.
//
//   KWUserData::sharedUserData().setTokenidStr(captchaId);
//   auto *captcha = new ImageVerificationCView(QRect(QPoint(), screenSize));
//   captcha->setBackgroundColor(ImageVerificationCView::dimColor());
//   captcha->setDelegate(this);                         // held weakly
//   platform::Window::keyWindow()->addOverlay(captcha); // it removes itself when done

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <memory>

class KWHttpRequest;
class KWPostRequest;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPushButton;

class ImageVerificationCViewDelegate
{
public:
    virtual ~ImageVerificationCViewDelegate() = default;
    // The server accepted the typed characters: send the code request again with them.
    virtual void repeatGetCode() = 0;
};

class ImageVerificationCView : public QWidget
{
    Q_OBJECT
public:
    // `initWithFrame:`: builds the card and at once asks for the picture.
    explicit ImageVerificationCView(const QRect &frame, QWidget *parent = nullptr);
    ~ImageVerificationCView() override;

    // What every host does once it has stored the captcha id: a view of the screen's size,
    // dimmed light grey at 60 %, with `host` as its delegate, laid over the key window.
    static ImageVerificationCView *showOnKeyWindow(ImageVerificationCViewDelegate *host);
    // The host's light grey at 60 % behind the card.
    static QColor dimColor();
    void setBackgroundColor(const QColor &color);

    // Held weakly: a host that is gone by the time the server answers is not called.
    void setDelegate(ImageVerificationCViewDelegate *delegate);
    ImageVerificationCViewDelegate *delegate() const;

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

    // The latest check's request object (tests watch it being replaced).
    KWPostRequest *setCardDataRequest() const { return m_setCardDataRequest.get(); }

signals:
    // A picture reply was shown (or found not to be a picture); for tests and the screens tool.
    void pictureLoaded(bool isPicture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void creatViews();
    void postSetCodeRequestSuccess(const KWHttpRequest &request);
    void postSetCodeRequestFailed(const KWHttpRequest &request);

    QColor m_background;
    ImageVerificationCViewDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QWidget *m_backview = nullptr;
    QLineEdit *m_imaCodeTF = nullptr;
    QLabel *m_imageV = nullptr;
    QPushButton *m_refreshBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_trueBtn = nullptr;
    QPushButton *m_pubBtn = nullptr;
    std::unique_ptr<KWPostRequest> m_setCardDataRequest;
    QNetworkAccessManager *m_pictureClient = nullptr;
    bool m_leaving = false;
};
