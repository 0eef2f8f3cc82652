/*
 * Shared helpers for the students screens: an overlay for empty lists, pushing a screen onto the
 * opener's navigation stack (directly, by registered class name, or into the chat), dialling, the
 * teacher-role check and a preview sign-in. RowPictures caches row pictures per address, size and
 * shape. The first request starts one load and returns a shaped placeholder. When the load lands,
 * the shaped picture is stored and changed() tells the list to repaint, after which the same call
 * returns it.
 */
#include "students/StudentsUi.h"

#include "foundation/core/LeadingNumber.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/WebImage.h"
#include "platform/core/Logging.h"
#include "platform/services/Telephony.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"
#include "shell/PreviewSession.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace students::ui {

namespace kit = foundation::ui::kit;

// host must not be null, since its width sizes the overlay. That width is read once here, so the
// overlay keeps it if the host later resizes.
QWidget *emptyState(const QString &text, QWidget *host)
{
    auto *view = new QWidget(host);
    view->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 50, 0, 0);
    column->setSpacing(20);
    auto *picture = new QLabel(view);
    picture->setPixmap(foundation::images::imageNamed(QStringLiteral("失望表情.png"))
                           .scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setFixedSize(100, 100);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto *line = kit::label(text, kit::TextRole::Secondary, view);
    line->setObjectName(QStringLiteral("emptyText"));
    line->setAlignment(Qt::AlignCenter);
    line->setFixedHeight(30);
    column->addWidget(line);
    column->addStretch(1);
    // It lies over the top of the host's list and lets touches through to it.
    view->setGeometry(0, 0, host->width(), 250);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->show();
    view->raise();
    return view;
}

// On false the screen has already been deleted, so the caller must not touch it afterwards. The
// custom tab bar is hidden only when UiState's delegate is a MainTabController.
bool pushScreen(platform::ViewController *from, platform::ViewController *screen)
{
    platform::NavigationController *nav = from ? from->navigationController() : nullptr;
    if (!nav || !screen) {
        delete screen;
        return false;
    }
    if (auto *tabs = foundation::model::UiState::shared().mydelegateAs<shell::MainTabController>())
        tabs->isHiddenCustomTabBarByBoolean(true);
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
    return true;
}

bool pushByName(platform::ViewController *from, const QString &className,
                const std::function<void(platform::ViewController *)> &configure)
{
    // configure runs before the push, so inputs are in place before the screen first appears.
    platform::ViewController *screen = shell::ScreenFactory::make(className);
    if (!screen) {
        qCInfo(lcUi).noquote() << "no screen of class" << className << "in this build";
        return false;
    }
    if (configure)
        configure(screen);
    return pushScreen(from, screen);
}

bool openChat(platform::ViewController *from, const QString &chatter, const QVariantMap &extDict)
{
    if (chatter.isEmpty()) {
        qCInfo(lcUi) << "no chat without the other party's account";
        return false;
    }
    // Capturing by reference is sound because pushByName calls configure before it returns. A chat
    // screen that is not a ChatInputs is pushed unconfigured.
    return pushByName(from, shell::screenNames::kChat, [&](platform::ViewController *chat) {
        if (auto *inputs = dynamic_cast<shell::ChatInputs *>(chat)) {
            inputs->setChatter(chatter, false);
            inputs->setExtDict(extDict);
        }
    });
}

bool dial(const QString &number, QWidget *view)
{
    auto &phone = platform::Telephony::shared();
    // canCall is checked first so a device without telephony gets the alert and never reaches
    // dial.
    if (!phone.canCall()) {
        foundation::hud::showAlert(QStringLiteral("设备不能拨打电话!"), view);
        return false;
    }
    return phone.dial(number, true);
}

bool signedInAsTeacher()
{
    // leadingInt reads the number at the start of the "role" text, so "2" counts as a teacher and
    // "1" does not.
    return foundation::text::leadingInt(
               foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("role"))) == 2;
}

bool previewSignIn(platform::ScreenStage &stage)
{
    return shell::previewSession::signIn(stage, 100);
}

QPixmap RowPictures::circle(const QString &address, const QString &placeholder, int side)
{
    return picture(address, placeholder, side, true);
}

QPixmap RowPictures::square(const QString &address, const QString &placeholder, int side)
{
    return picture(address, placeholder, side, false);
}

namespace {

QPixmap shaped(const QPixmap &source, int side, bool round)
{
    // The pixmap has twice `side` in pixels with device pixel ratio 2, so it draws at `side`
    // points. For example, side 40 makes an 80×80 buffer.
    QPixmap out(side * 2, side * 2);
    out.setDevicePixelRatio(2);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // A round shape is a full ellipse; a square one gets 2-point corners. A null source leaves the
    // clipped area transparent.
    if (round)
        clip.addEllipse(QRectF(0, 0, side, side));
    else
        clip.addRoundedRect(QRectF(0, 0, side, side), 2, 2);
    p.setClipPath(clip);
    if (!source.isNull())
        p.drawPixmap(QRect(0, 0, side, side), source);
    return out;
}

}  // namespace

QPixmap RowPictures::picture(const QString &address, const QString &placeholder, int side, bool round)
{
    const QUrl url = foundation::webImage::replaceUrl(address);
    // The suffix keeps sizes and shapes apart, so side 40 round gives "@40o" and side 40 square
    // gives "@40s".
    const QString suffix = QStringLiteral("@%1%2").arg(side).arg(round ? 'o' : 's');
    const QString key = url.toString() + suffix;
    if (!url.isEmpty()) {
        if (const auto it = m_loaded.constFind(key); it != m_loaded.constEnd())
            return *it;
        // m_asked keeps one load per key. A failed load leaves its key there, so that picture is
        // not requested again and the row keeps the placeholder.
        if (!m_asked.contains(key)) {
            m_asked.insert(key);
            platform::ImageLoader::shared().load(url, this,
                                                 [this, key, side, round](const QPixmap &pm, bool ok) {
                                                     if (!ok || pm.isNull())
                                                         return;
                                                     m_loaded.insert(key, shaped(pm, side, round));
                                                     emit changed();
                                                 });
        }
    }
    // An empty address skips loading and falls through to here; placeholders are shaped once per
    // name, size and shape.
    const QString placeholderKey = placeholder + suffix;
    auto it = m_placeholders.find(placeholderKey);
    if (it == m_placeholders.end())
        it = m_placeholders.insert(placeholderKey,
                                   shaped(foundation::images::imageNamed(placeholder), side, round));
    return *it;
}

}  // namespace students::ui
