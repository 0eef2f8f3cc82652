/*
 * Shows the teacher's QR code in a box over a dimmed overlay on the window, with share and save
 * actions. The constructor builds the box, starts loading the picture by its path and shows the
 * popup at once. paintEvent draws the dim veil, and mouseReleaseEvent closes the popup on taps
 * beside the box. Every way out goes through remove(), which hides the popup and schedules its
 * deletion. So share reads what it needs before calling it, and the save callback guards the popup
 * with QPointer.
 */
#include "mine/QrCodePopup.h"

#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "mine/MineApi.h"
#include "mine/ShareEvents.h"
#include "platform/core/Device.h"
#include "platform/services/Analytics.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Images.h"
#include "platform/ui/Window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

constexpr int kBarHeight = 40;  // the title bar and the button row of the box

constexpr int kBoxPoints = 16;  // the box's title and button titles

QPushButton *boxButton(const QString &title, QWidget *parent)
{
    auto *b = kit::button(title, kit::ButtonRole::Ink, parent);
    kit::styleLook(b, kit::ButtonRole::Ink, kBoxPoints);
    b->setFixedHeight(kBarHeight);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

}  // namespace

QString QrCodePopup::qrCodePath(const QString &userId)
{
    // Example: user id "42" gives "/qrcode/teacher/42.jpg"; it is only a path, with no host in it.
    return QStringLiteral("/qrcode/teacher/%1.jpg").arg(userId);
}

QString QrCodePopup::shareLink()
{
    // The link is the WAP server address followed by the teacher detail path and the signed-in
    // user id.
    return foundation::net::BaseAddresses::shared().wapServerAddress()
           + QStringLiteral("do/teacher/detail/?teacher_id=") + api::userId();
}

QString QrCodePopup::shareText()
{
    const api::StoredTeacher teacher = api::storedTeacher();
    // Years nobody gave are left out, not shown as a bare "年教龄".
    const QString years = teacher.teachingYears.trimmed().isEmpty()
                              ? QString()
                              : QStringLiteral("%1年教龄，").arg(teacher.teachingYears.trimmed());
    // All three values go in through one multi-argument arg(), which fills %1 to %3 in a single
    // pass, so a "%" in the nickname is never taken for a placeholder. Example: years " 5 " and
    // nickname "N" give "5年教龄，N，私人订制…", ending in the link.
    return QStringLiteral("%1%2，私人订制，名师一对一。我们立志做国内最优秀的O2O课外辅导教育培训学校，"
                          "秉承“让天下没有难请的名师”的服务理念，为广大学子找到最适合自己的名师！"
                          "通过有的学习任务跟踪体系，助天下学子，直升名校!%3")
        .arg(years, teacher.nickname, shareLink());
}

QrCodePopup::QrCodePopup(QWidget *window) : QWidget(window)
{
    const QSize screen = platform::Device::screenSizePoints();
    const int h = screen.height();
    setObjectName(QStringLiteral("qrCodePopup"));

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("qrCodeBox"));
    m_box->setStyleSheet(
        QStringLiteral("QWidget#qrCodeBox { background: %1; border-radius: 3px; }").arg(style::kWhite));
    // The box: 20 points from the sides, a quarter of the screen from the top, half of it high.
    auto *frame = new QVBoxLayout(this);
    // The bottom margin is the remainder, so the three parts add up to h despite integer division:
    // h = 667 gives top 166, box 333, bottom 168.
    frame->setContentsMargins(20, h / 4, 20, h - h / 4 - h / 2);
    frame->addWidget(m_box);
    const int boxH = h / 2;

    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setContentsMargins(15, 0, 0, 0);
    head->setSpacing(0);
    auto *title = kit::label(QStringLiteral("我的二维码"), kit::TextRole::Muted, m_box);
    title->setFixedHeight(kBarHeight);
    title->setFont(style::systemFont(kBoxPoints));
    head->addWidget(title, 1);
    m_close = kit::iconButton(QStringLiteral("弹出框的关闭.png"), QStringLiteral("关闭"),
                              QSize(kBarHeight, kBarHeight), m_box);
    connect(m_close, &QPushButton::clicked, this, &QrCodePopup::clickDismiss);
    head->addWidget(m_close);
    column->addLayout(head);
    column->addWidget(kit::separator(Qt::Horizontal, m_box));

    // The picture is a square five eighths of the box height, 208 points for a 333-point box,
    // centred between two stretches.
    const int side = boxH * 5 / 8;
    m_image = new QLabel(m_box);
    m_image->setObjectName(QStringLiteral("qrCodeImage"));
    m_image->setFixedSize(side, side);
    m_image->setScaledContents(true);
    // Loading starts here; until the picture arrives, the label holds no pixmap, and that empty
    // pixmap is what share and save would read.
    foundation::webImage::setImageWithUrl(m_image, qrCodePath(api::userId()));
    column->addStretch(1);
    column->addWidget(m_image, 0, Qt::AlignHCenter);
    column->addStretch(1);

    column->addWidget(kit::separator(Qt::Horizontal, m_box));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_share = boxButton(QStringLiteral("分享"), m_box);
    m_save = boxButton(QStringLiteral("保存到相册"), m_box);
    buttons->addWidget(m_share, 1);
    buttons->addWidget(kit::separator(Qt::Vertical, m_box));
    buttons->addWidget(m_save, 1);
    column->addLayout(buttons);
    connect(m_share, &QPushButton::clicked, this, &QrCodePopup::shareQrCode);
    connect(m_save, &QPushButton::clicked, this, &QrCodePopup::saveQrCode);

    if (auto *platformWindow = qobject_cast<platform::Window *>(window))
        platformWindow->addOverlay(this);
    else  // without the phone's window the veil covers the screen it was opened from
        setGeometry(QRect(QPoint(), screen));
    show();
    raise();
}

void QrCodePopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole popup is dimmed; the box paints its own white background over it.
    p.fillRect(rect(), style::dim());
}

// m_box is a child of the popup, so its geometry is in the same coordinates as the event; a
// release inside the box, or with another button, is ignored.
void QrCodePopup::mouseReleaseEvent(QMouseEvent *event)
{
    // The dim area outside the box closes the popup.
    if (event->button() == Qt::LeftButton && !m_box->geometry().contains(event->position().toPoint()))
        clickDismiss();
}

void QrCodePopup::remove()
{
    hide();
    // deleteLater rather than delete, since remove runs from clicks on the popup's own buttons and
    // from the alert callback.
    deleteLater();
}

void QrCodePopup::clickDismiss()
{
    platform::reportEvent("erweimaceng_dismiss", "关闭二维码层");
    remove();
}

void QrCodePopup::shareQrCode()
{
    platform::reportEvent("erweimaceng_fenxiang_click", "二维码层_分享_点击");
    const QString link = shareLink();
    const QString text = shareText();
    // Link, text, picture and host are taken before remove(), which hides the popup and schedules
    // it for deletion; the sheet is presented on the host.
    const QPixmap picture = m_image->pixmap();
    QWidget *host = parentWidget();
    remove();

    auto &share = platform::SocialShare::shared();
    // Only "wxsession" and "wxtimeline" get the link as URL; all five targets get the text as
    // title, and the sheet itself lists wxsession, wxtimeline and sina.
    share.setShareUrl(QStringLiteral("wxsession"), link);
    share.setShareUrl(QStringLiteral("wxtimeline"), link);
    for (const char *target : {"wxsession", "wxtimeline", "wxfavorite", "qq", "qzone"})
        share.setShareTitle(QString::fromLatin1(target), text);
    platform::SocialShare::Callbacks callbacks;
    callbacks.closed = [] { platform::reportEvent("fenxiangceng_dismiss", "分享层_关闭"); };
    callbacks.platformChosen = [](const QString &p) { shareEvents::platformChosen(p); };
    callbacks.finished = [](int code, const QVariantMap &data) { shareEvents::finished(code, data); };
    share.presentSheet(host, {share.appKey(), text, picture.toImage(),
                              {QStringLiteral("wxsession"), QStringLiteral("wxtimeline"),
                               QStringLiteral("sina")}},
                       nullptr, callbacks);
}

void QrCodePopup::saveQrCode()
{
    // A picture that has not arrived yet cannot be saved: the album answers with an error.
    QPointer<QrCodePopup> self(this);
    // The button stays disabled until the album answers, so a second tap cannot start a second
    // save.
    m_save->setEnabled(false);
    platform::PhotoAlbum::shared().saveImage(m_image->pixmap().toImage(), this, [self](const QString &error, const QString &) {
        // The popup may be gone by the time the album answers; then nothing is shown.
        if (!self)
            return;
        self->m_save->setEnabled(true);
        auto *alert = new platform::AlertController(
            QString(), error.isEmpty() ? QStringLiteral("保存图片成功") : QStringLiteral("保存图片失败"));
        alert->addButton(QStringLiteral("确定"), platform::AlertController::Default, [self] {
            if (self)
                self->remove();
        });
        alert->show();
    });
}

}  // namespace mine
