/*
 * Lays a dimmed layer over the whole window with a card holding the captcha field, its picture, a
 * refresh button, and cancel and confirm buttons. Construction builds the views and requests the
 * picture at once. Refresh empties UiState's code string and the field, then loads a new picture.
 * Confirm stores the typed text in UiState and has the server check it; an accepted verdict emits
 * solved() and then slides the layer away. Cancel empties the code string and slides away too.
 * moveAlertView runs once per popup, and its finished animation deletes the widget.
 */
#include "account/CaptchaPopup.h"

#include "account/AccountApi.h"
#include "account/SmsRequests.h"
#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/ui/Images.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace account {

using foundation::model::UiState;
using foundation::net::BaseAddresses;
using foundation::ui::PopupBox;
using foundation::ui::SeparatorLine;
namespace kit = foundation::ui::kit;

namespace {

constexpr int kCardInset = 10;
constexpr int kCardHeight = 125;
constexpr int kCardLift = 60;  // the card sits this much above the middle, clear of the keyboard
constexpr int kFieldRowHeight = 45;
constexpr int kButtonRowHeight = 49;
// The transfer timeout of each picture request.
constexpr int kPictureTimeoutMs = 10000;
// How long the slide off the window lasts.
constexpr int kSlideMs = 200;

QPushButton *cardButton(const QString &title)
{
    QPushButton *button = kit::button(title, kit::ButtonRole::Plain);
    // The object name is the title, so each card button can be found by it.
    button->setObjectName(title);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

SeparatorLine *line(Qt::Orientation orientation)
{
    // One pixel across; it stretches along the other direction in its layout.
    auto *view = new SeparatorLine(foundation::style::placeholder());
    if (orientation == Qt::Horizontal)
        view->setFixedHeight(1);
    else
        view->setFixedWidth(1);
    return view;
}

}  // namespace

CaptchaPopup::CaptchaPopup(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CaptchaPopup"));
    // A layer over the whole window (the frame it is given), in no layout.
    setGeometry(frame);
    createViews();
    requestCodeData();
}

CaptchaPopup::~CaptchaPopup() = default;

CaptchaPopup *CaptchaPopup::showOnKeyWindow()
{
    // A frame at the origin with the screen's size in points.
    auto *view = new CaptchaPopup(QRect(QPoint(), platform::Device::screenSizePoints()));
    view->setBackgroundColor(dimColor());
    // With no key window, the layer shows as its own top-level window.
    if (platform::Window *window = platform::Window::keyWindow())
        window->addOverlay(view);
    else
        view->show();
    return view;
}

QColor CaptchaPopup::dimColor()
{
    QColor grey = foundation::style::color(foundation::style::kVeilGrey);
    // A copy of the style colour with the veil's alpha applied.
    grey.setAlpha(foundation::style::kVeilAlpha);
    return grey;
}

void CaptchaPopup::setBackgroundColor(const QColor &color)
{
    m_background = color;
    // Repaints with the new colour; until one is set, the colour is invalid and paintEvent paints
    // nothing.
    update();
}

void CaptchaPopup::createViews()
{
    // The card spans the width less its insets and sits kCardLift above the middle: equal
    // stretches above and below, with twice the lift kept free under the lower one.
    auto *screen = new QVBoxLayout(this);
    // Equal stretches centre the card in the height left above the bottom margin. For a window 667
    // high, the card's centre sits at (667 − 120) / 2 = 273.5, which is 60 above the middle at
    // 333.5.
    screen->setContentsMargins(kCardInset, 0, kCardInset, 2 * kCardLift);
    screen->setSpacing(0);
    auto *card = new PopupBox(this, 0);
    card->setObjectName(QStringLiteral("backview"));
    card->setBorder(foundation::style::separator(), 0.5);
    card->setFixedHeight(kCardHeight);
    m_backview = card;
    screen->addStretch(1);
    screen->addWidget(card);
    screen->addStretch(1);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Upper row: the field (half the inner width), the picture and "换一张" (a quarter each).
    auto *upper = new QHBoxLayout;
    // The 10-point side margins come out of the row's width before the stretches share the rest.
    upper->setContentsMargins(10, 15, 10, 15);
    upper->setSpacing(0);
    m_imaCodeTF = new QLineEdit(card);
    m_imaCodeTF->setObjectName(QStringLiteral("imaCodeTF"));
    m_imaCodeTF->setFixedHeight(kFieldRowHeight);
    m_imaCodeTF->setPlaceholderText(QStringLiteral("输入图片验证码"));
    m_imaCodeTF->setAccessibleName(QStringLiteral("输入图片验证码"));
    m_imaCodeTF->setFont(foundation::style::systemFont(foundation::style::kBodyPoints));
    m_imaCodeTF->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin);
    m_imaCodeTF->setTextMargins(6, 0, 0, 0);
    kit::style(m_imaCodeTF, kit::FieldRole::Boxed);
    // Stretch 2 against 1 and 1: the field gets half of the width left after margins and spacing,
    // the picture and the button a quarter each.
    upper->addWidget(m_imaCodeTF, 2);
    upper->addSpacing(6);

    m_imageV = new QLabel(card);
    m_imageV->setObjectName(QStringLiteral("imageV"));
    m_imageV->setAccessibleName(QStringLiteral("图片验证码"));
    m_imageV->setFixedHeight(kFieldRowHeight);
    m_imageV->setMinimumWidth(1);
    // With an Ignored horizontal policy, the pixmap's size cannot widen the row, so only the
    // stretch factors split the width.
    m_imageV->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_imageV->setScaledContents(true);
    m_imageV->setPixmap(platform::Images::named(QStringLiteral("btnselectecolor.png"),
                                                QSize((width() - 40) / 4, kFieldRowHeight)));
    upper->addWidget(m_imageV, 1);

    m_refreshBtn = cardButton(QStringLiteral("换一张"));
    m_refreshBtn->setFixedHeight(kFieldRowHeight);
    m_refreshBtn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(m_refreshBtn, &QPushButton::clicked, this, [this] { clickRefreshButton(); });
    upper->addWidget(m_refreshBtn, 1);
    column->addLayout(upper);

    // A line across the card, then "取消" | "确定" under it.
    column->addWidget(line(Qt::Horizontal));
    auto *lower = new QHBoxLayout;
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(0);
    m_cancelBtn = cardButton(QStringLiteral("取消"));
    m_trueBtn = cardButton(QStringLiteral("确定"));
    for (QPushButton *button : {m_cancelBtn, m_trueBtn}) {
        button->setFixedHeight(kButtonRowHeight);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    lower->addWidget(m_cancelBtn, 1);
    lower->addWidget(line(Qt::Vertical));
    lower->addWidget(m_trueBtn, 1);
    column->addLayout(lower);
    connect(m_cancelBtn, &QPushButton::clicked, this, [this] { clickCancelButton(); });
    connect(m_trueBtn, &QPushButton::clicked, this, [this] { clickTrueButton(); });
    // The layout places the controls before the popup is first shown.
    screen->activate();
}

QString CaptchaPopup::replaceAddressUrl(const QString &url)
{
    // An empty address comes back unchanged.
    if (url.isEmpty())
        return url;
    const QChar marker = url.at(0);
    // "#" and "*" are never the picture's servers.
    if (marker != u'~' && marker != u'@' && marker != u'$' && marker != u'^')
        return url;
    // Only the first character is swapped: "~/api/…" becomes the base address for "~" followed by
    // "/api/…".
    return BaseAddresses::shared().addressForMarker(marker) + url.mid(1);
}

QString CaptchaPopup::pictureUrl(const QString &captchaId)
{
    // toPercentEncoding leaves only unreserved characters bare, so a "&" or "=" in the id cannot
    // add query fields.
    return replaceAddressUrl(QStringLiteral("~/api/imagecode/createcode?yzmid=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(captchaId)));
}

void CaptchaPopup::requestCodeData()
{
    // Strict parsing leaves a malformed address invalid rather than repaired.
    QNetworkRequest request(QUrl(pictureUrl(smsRequests::captchaId()), QUrl::StrictMode));
    request.setTransferTimeout(kPictureTimeoutMs);
    QNetworkReply *reply = m_pictureClient->get(request);
    // Each picture request runs to its end; whichever answers last sets the picture.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // deleteLater is queued, so the reply can still be read below.
        reply->deleteLater();
        const QByteArray bytes = reply->readAll();
        // A failed reply that still carries bytes is tried as a picture. Only an error with an
        // empty body is logged and dropped, and that leaves the current picture in place.
        if (reply->error() != QNetworkReply::NoError && bytes.isEmpty()) {
            qCWarning(lcNet).noquote() << " 网络请求失败" << reply->errorString();
            return;
        }
        QPixmap picture;
        picture.loadFromData(bytes);
        // Bytes that are not an image clear the label rather than keep the old picture.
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
    // The code typed for the previous picture is dropped with it.
    UiState::shared().setCodeStr(QString());
    m_imaCodeTF->clear();
    requestCodeData();
}

void CaptchaPopup::clickCancelButton()
{
    m_imaCodeTF->clearFocus();
    UiState::shared().setCodeStr(QString());
    // Records which button led to leaving; moveAlertView itself ignores its argument.
    m_pubBtn = m_cancelBtn;
    moveAlertView(m_pubBtn);
}

void CaptchaPopup::clickTrueButton()
{
    m_imaCodeTF->clearFocus();
    const QString typed = m_imaCodeTF->text();
    // Stored before the emptiness check, so a blank try leaves UiState's code as an empty,
    // non-null string.
    UiState::shared().setCodeStr(typed.isNull() ? QStringLiteral("") : typed);
    if (typed.isEmpty()) {
        foundation::hud::showAlert(QStringLiteral("请输入图片验证码"));
        return;
    }
    // The leaving button is only recorded here; the slide waits for an accepted verdict.
    m_pubBtn = m_trueBtn;
    checkCodeData();
}

void CaptchaPopup::checkCodeData()
{
    // A new check replaces the one still under way, whose answer then never arrives.
    m_check = api::checkCaptcha([this](const api::Verdict &verdict) {
        switch (verdict.outcome) {
        case api::Verdict::Outcome::Accepted: {
            // A solved() handler may delete the popup, so the slide starts only if the popup still
            // exists.
            QPointer<CaptchaPopup> self = this;
            emit solved();
            if (self)
                moveAlertView(m_pubBtn);
            break;
        }
        case api::Verdict::Outcome::Refused:
            // The server's own message is shown, and the popup stays open for another try.
            foundation::hud::showAlert(verdict.message);
            break;
        case api::Verdict::Outcome::NotAnswered:
            // An answer that is not an envelope says nothing to show.
            break;
        case api::Verdict::Outcome::TransportFailed:
            foundation::hud::showAlert(QStringLiteral("请求失败，请重试"));
            break;
        }
    });
}

void CaptchaPopup::moveAlertView(QPushButton *)
{
    // A second leave, from a late verdict or a repeated tap, is ignored once the slide has begun.
    if (m_leaving)
        return;
    m_leaving = true;
    QWidget *host = window();
    // The slide covers the host window's height, or the popup's own height when it is its own
    // window. In a 667-high window, a layer at y 0 ends at y 667.
    const int distance = host && host != this ? host->height() : height();
    const QRect from = geometry();
    QPointer<CaptchaPopup> self = this;
    // The layer slides down off the window as it leaves: moved by the animation.
    platform::Animation::run(
        this, kSlideMs, from.y(), from.y() + distance,
        [self, from](double y) {
            // The animation may outlive the popup, so each step checks it first.
            if (self)
                self->move(from.x(), int(y));
        },
        [self] {
            if (!self)
                return;
            // Hidden and taken out of its overlay parent before the queued delete, so it stops
            // covering the window at once.
            self->hide();
            self->setParent(nullptr);
            self->deleteLater();
        });
}

void CaptchaPopup::paintEvent(QPaintEvent *)
{
    // No colour set: the layer stays transparent.
    if (!m_background.isValid())
        return;
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

// The whole screen is the dialog's: a touch beside the card reaches nothing behind it.
void CaptchaPopup::mousePressEvent(QMouseEvent *event) { event->accept(); }
// The release is taken too, so no press or release goes past the layer.
void CaptchaPopup::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

}  // namespace account
