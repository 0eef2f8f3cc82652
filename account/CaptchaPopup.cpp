#include "account/CaptchaPopup.h"

#include "account/SmsRequests.h"
#include "foundation/model/UiState.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/net/ReplyParser.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/Buttons.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/ui/Images.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace account {

using foundation::model::UiState;
using foundation::net::ApiReply;
using foundation::net::ApiRequest;
using foundation::net::BaseAddresses;
using foundation::model::SessionManager;
using foundation::ui::PopupBox;
using foundation::ui::SeparatorLine;

namespace {

constexpr int kCardInset = 10;
constexpr int kCardHeight = 125;
constexpr int kCardLift = 60;  // the card sits this much above the middle, clear of the keyboard
constexpr int kPictureTimeoutMs = 10000;
constexpr int kSlideMs = 200;
const char *const kLine = "#c7c7c7";

QPushButton *cardButton(QWidget *parent, const QRect &frame, const QString &title)
{
    QPushButton *button = foundation::buttons::noActionTitleButtonWithFrame(
        frame, title, Qt::black, foundation::style::systemFont(15), Qt::transparent);
    button->setParent(parent);
    button->setObjectName(title);
    return button;
}

SeparatorLine *line(QWidget *parent, const QRect &frame)
{
    auto *view = new SeparatorLine(QColor(QString::fromLatin1(kLine)), parent);
    view->setGeometry(frame);
    return view;
}

}  // namespace

CaptchaPopup::CaptchaPopup(const QRect &frame, QWidget *parent)
    : QWidget(parent), m_pictureClient(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("CaptchaPopup"));
    setGeometry(frame);
    createViews();
    requestCodeData();
}

CaptchaPopup::~CaptchaPopup() = default;

CaptchaPopup *CaptchaPopup::showOnKeyWindow()
{
    auto *view = new CaptchaPopup(QRect(QPoint(), platform::Device::screenSizePoints()));
    view->setBackgroundColor(dimColor());
    if (platform::Window *window = platform::Window::keyWindow())
        window->addOverlay(view);
    else
        view->show();
    return view;
}

QColor CaptchaPopup::dimColor()
{
    QColor grey(170, 170, 170);  // the platform's light grey
    grey.setAlphaF(0.6);
    return grey;
}

void CaptchaPopup::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void CaptchaPopup::createViews()
{
    const int cardWidth = width() - 2 * kCardInset;
    auto *card = new PopupBox(this, 0);
    card->setObjectName(QStringLiteral("backview"));
    card->setBorder(foundation::style::separator(), 0.5);
    card->setGeometry(kCardInset, (height() - kCardHeight) / 2 - kCardLift, cardWidth, kCardHeight);
    m_backview = card;

    // Upper row: the field (half the inner width), the picture and "换一张" (a quarter each).
    const int inner = cardWidth - 20;
    const int rowY = 15;
    const int rowH = 45;
    m_imaCodeTF = new QLineEdit(card);
    m_imaCodeTF->setObjectName(QStringLiteral("imaCodeTF"));
    m_imaCodeTF->setGeometry(10, rowY, inner / 2 - 6, rowH);
    m_imaCodeTF->setPlaceholderText(QStringLiteral("输入图片验证码"));
    m_imaCodeTF->setAccessibleName(QStringLiteral("输入图片验证码"));
    m_imaCodeTF->setFont(foundation::style::systemFont(15));
    m_imaCodeTF->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin);
    m_imaCodeTF->setTextMargins(6, 0, 0, 0);
    m_imaCodeTF->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; color: #333333; "
                       "border: 0.5px solid #eaeaea; }"));

    m_imageV = new QLabel(card);
    m_imageV->setObjectName(QStringLiteral("imageV"));
    m_imageV->setAccessibleName(QStringLiteral("图片验证码"));
    m_imageV->setGeometry(10 + inner / 2, rowY, inner / 4, rowH);
    m_imageV->setScaledContents(true);
    m_imageV->setPixmap(
        platform::Images::named(QStringLiteral("btnselectecolor.png"), m_imageV->size()));

    m_refreshBtn = cardButton(card, QRect(10 + inner * 3 / 4, rowY, inner / 4, rowH),
                              QStringLiteral("换一张"));
    connect(m_refreshBtn, &QPushButton::clicked, this, [this] { clickRefreshButton(); });

    // A line across the card, then "取消" | "确定" under it.
    const int lowerY = kCardHeight - 50;
    line(card, QRect(0, lowerY, cardWidth, 1));
    m_cancelBtn = cardButton(card, QRect(0, lowerY + 1, cardWidth / 2, 49), QStringLiteral("取消"));
    m_trueBtn =
        cardButton(card, QRect(cardWidth / 2 + 1, lowerY + 1, cardWidth - cardWidth / 2 - 1, 49),
                   QStringLiteral("确定"));
    line(card, QRect(cardWidth / 2, lowerY + 1, 1, 49));
    connect(m_cancelBtn, &QPushButton::clicked, this, [this] { clickCancelButton(); });
    connect(m_trueBtn, &QPushButton::clicked, this, [this] { clickTrueButton(); });
}

QString CaptchaPopup::replaceAddressUrl(const QString &url)
{
    if (url.isEmpty())
        return url;
    const QChar marker = url.at(0);
    // "#" and "*" are never the picture's servers.
    if (marker != u'~' && marker != u'@' && marker != u'$' && marker != u'^')
        return url;
    return BaseAddresses::shared().addressForMarker(marker) + url.mid(1);
}

QString CaptchaPopup::pictureUrl(const QString &captchaId)
{
    return replaceAddressUrl(QStringLiteral("~/api/imagecode/createcode?yzmid=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(captchaId)));
}

void CaptchaPopup::requestCodeData()
{
    QNetworkRequest request(QUrl(pictureUrl(smsRequests::captchaId()), QUrl::StrictMode));
    request.setTransferTimeout(kPictureTimeoutMs);
    QNetworkReply *reply = m_pictureClient->get(request);
    // Each picture request runs to its end; whichever answers last sets the picture.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QByteArray bytes = reply->readAll();
        if (reply->error() != QNetworkReply::NoError && bytes.isEmpty()) {
            qCWarning(lcNet).noquote() << " 网络请求失败" << reply->errorString();
            return;
        }
        QPixmap picture;
        picture.loadFromData(bytes);
        if (picture.isNull())
            m_imageV->clear();
        else
            m_imageV->setPixmap(picture);
        emit pictureLoaded(!picture.isNull());
    });
}

void CaptchaPopup::clickRefreshButton()
{
    m_imaCodeTF->clearFocus();
    UiState::shared().setCodeStr(QString());
    m_imaCodeTF->clear();
    requestCodeData();
}

void CaptchaPopup::clickCancelButton()
{
    m_imaCodeTF->clearFocus();
    UiState::shared().setCodeStr(QString());
    m_pubBtn = m_cancelBtn;
    moveAlertView(m_pubBtn);
}

void CaptchaPopup::clickTrueButton()
{
    m_imaCodeTF->clearFocus();
    const QString typed = m_imaCodeTF->text();
    UiState::shared().setCodeStr(typed.isNull() ? QStringLiteral("") : typed);
    if (typed.isEmpty()) {
        foundation::hud::showAlert(QStringLiteral("请输入图片验证码"));
        return;
    }
    m_pubBtn = m_trueBtn;
    checkCodeData();
}

void CaptchaPopup::checkCodeData()
{
    // A new check replaces the one still under way, whose reply then never arrives.
    m_setCardDataRequest = std::make_unique<ApiRequest>(
        this, &CaptchaPopup::postSetCodeRequestSuccess, &CaptchaPopup::postSetCodeRequestFailed);
    const QVariantMap body{{"data", QVariantMap{{"yzmid", smsRequests::captchaId()},
                                                {"code", smsRequests::captchaCode()}}},
                           {"objId", "ImageCode"},
                           {"token", SessionManager::shared().userInfoValueForKey("token")},
                           {"yid", smsRequests::deviceId()}};
    m_setCardDataRequest->addRequestWithUrlString(QStringLiteral("~/api/imagecode/checkcode"), body,
                                                  false, true,
                                                  QStringLiteral("setCheckCodeRequest"));
}

void CaptchaPopup::postSetCodeRequestSuccess(const ApiReply &request)
{
    foundation::net::parseReply(
        request, QStringLiteral("setCheckCodeRequest"),
        [this](const QVariantList &) {
            QPointer<CaptchaPopup> self = this;
            emit solved();
            if (self)
                moveAlertView(m_pubBtn);
        },
        [](const QString &msg) { foundation::hud::showAlert(msg); });
}

void CaptchaPopup::postSetCodeRequestFailed(const ApiReply &)
{
    foundation::hud::showAlert(QStringLiteral("请求失败，请重试"));
}

void CaptchaPopup::moveAlertView(QPushButton *)
{
    if (m_leaving)
        return;
    m_leaving = true;
    QWidget *host = window();
    const int distance = host && host != this ? host->height() : height();
    const QRect from = geometry();
    QPointer<CaptchaPopup> self = this;
    platform::Animation::run(
        this, kSlideMs, from.y(), from.y() + distance,
        [self, from](double y) {
            if (self)
                self->move(from.x(), int(y));
        },
        [self] {
            if (!self)
                return;
            self->hide();
            self->setParent(nullptr);
            self->deleteLater();
        });
}

void CaptchaPopup::paintEvent(QPaintEvent *)
{
    if (!m_background.isValid())
        return;
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

// The whole screen is the dialog's: a touch beside the card reaches nothing behind it.
void CaptchaPopup::mousePressEvent(QMouseEvent *event) { event->accept(); }
void CaptchaPopup::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

}  // namespace account
