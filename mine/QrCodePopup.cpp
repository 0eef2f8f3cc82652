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

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

QPushButton *boxButton(const QString &title, QWidget *parent)
{
    auto *b = kit::button(title, kit::ButtonRole::Plain, parent);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                    " border-radius: 4px; font-size: 16px; }")
                         .arg(style::kWhite, style::kBlack));
    return b;
}

}  // namespace

QString QrCodePopup::qrCodePath(const QString &userId)
{
    return QStringLiteral("/qrcode/teacher/%1.jpg").arg(userId);
}

QString QrCodePopup::shareLink()
{
    return foundation::net::BaseAddresses::shared().wapServerAddress()
           + QStringLiteral("do/teacher/detail/?teacher_id=") + api::userId();
}

QString QrCodePopup::shareText()
{
    const api::StoredTeacher teacher = api::storedTeacher();
    return QStringLiteral("%1年教龄，%2，私人订制，名师一对一。我们立志做国内最优秀的O2O课外辅导教育培训学校，"
                          "秉承“让天下没有难请的名师”的服务理念，为广大学子找到最适合自己的名师！"
                          "通过有的学习任务跟踪体系，助天下学子，直升名校!%3")
        .arg(teacher.teachingYears, teacher.nickname, shareLink());
}

QrCodePopup::QrCodePopup(QWidget *window) : QWidget(window)
{
    const QSize screen = platform::Device::screenSizePoints();
    const int w = screen.width();
    const int h = screen.height();
    setObjectName(QStringLiteral("qrCodePopup"));

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("qrCodeBox"));
    m_box->setStyleSheet(
        QStringLiteral("QWidget#qrCodeBox { background: %1; border-radius: 3px; }").arg(style::kWhite));
    m_box->setGeometry(20, h / 4, w - 40, h / 2);
    const int boxW = m_box->width();
    const int boxH = m_box->height();

    auto *title = kit::label(QStringLiteral("我的二维码"), kit::TextRole::Body, m_box);
    title->setGeometry(15, 0, boxW, 40);
    title->setFont(style::systemFont(16));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style::kMuted));

    m_close = kit::iconButton(QStringLiteral("弹出框的关闭.png"), QStringLiteral("关闭"), QSize(40, 40), m_box);
    m_close->setGeometry(boxW - 40, 0, 40, 40);
    connect(m_close, &QPushButton::clicked, this, &QrCodePopup::clickDismiss);
    kit::separator(Qt::Horizontal, m_box)->setGeometry(0, 40, boxW, 1);

    m_share = boxButton(QStringLiteral("分享"), m_box);
    m_share->setGeometry(0, boxH - 40, boxW / 2, 40);
    m_save = boxButton(QStringLiteral("保存到相册"), m_box);
    m_save->setGeometry(boxW / 2, boxH - 40, boxW - boxW / 2, 40);
    kit::separator(Qt::Horizontal, m_box)->setGeometry(0, boxH - 40, boxW, 1);
    kit::separator(Qt::Vertical, m_box)->setGeometry(boxW / 2, boxH - 40, 1, 40);
    connect(m_share, &QPushButton::clicked, this, &QrCodePopup::shareQrCode);
    connect(m_save, &QPushButton::clicked, this, &QrCodePopup::saveQrCode);

    const int side = boxH * 5 / 8;
    m_image = new QLabel(m_box);
    m_image->setObjectName(QStringLiteral("qrCodeImage"));
    m_image->setGeometry((boxW - side) / 2, (boxH - side) / 2, side, side);
    m_image->setScaledContents(true);
    foundation::webImage::setImageWithUrl(m_image, qrCodePath(api::userId()));

    if (auto *platformWindow = qobject_cast<platform::Window *>(window))
        platformWindow->addOverlay(this);
    else
        setGeometry(QRect(QPoint(), screen));
    show();
    raise();
}

void QrCodePopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::dim());
}

void QrCodePopup::mouseReleaseEvent(QMouseEvent *event)
{
    // The dim area outside the box closes the popup.
    if (event->button() == Qt::LeftButton && !m_box->geometry().contains(event->position().toPoint()))
        clickDismiss();
}

void QrCodePopup::remove()
{
    hide();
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
    const QPixmap picture = m_image->pixmap();
    QWidget *host = parentWidget();
    remove();

    auto &share = platform::SocialShare::shared();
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
    m_save->setEnabled(false);
    platform::PhotoAlbum::shared().saveImage(m_image->pixmap().toImage(), this, [self](const QString &error) {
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
