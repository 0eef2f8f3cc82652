#include "shell/SplashScreen.h"

#include "shell/PictureButton.h"

#include "platform/core/AppPaths.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/AppDelegate.h"

#include <QPushButton>

namespace shell {

SplashScreen::SplashScreen(QWidget *parent) : platform::ViewController(parent) {}

QString SplashScreen::splashImageFolder()
{
    return platform::AppPaths::caches() + QStringLiteral("/SplashImage/");
}

void SplashScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(375, 667);

    auto *picture = new PictureButton(this);
    picture->setObjectName(QStringLiteral("adImgeView"));
    picture->setGeometry(rect());
    m_adImgeView = picture;

    // The stored name only ever names a file inside the splash folder.
    const QString stored =
        platform::UserDefaults::standard().stringForKey(QStringLiteral("splash_image_name"));
    const QString name = stored.isNull() ? QString() : QFileInfo(stored).fileName();
    m_adImagePath = splashImageFolder() + name;
    if (!name.isEmpty())
        m_picture.load(m_adImagePath);
    if (m_picture.isNull())
        m_picture = platform::Images::named(QStringLiteral("launchSreen.png"), QSize(375, 667));
    picture->picture = m_picture;

    m_skipButton = new QPushButton(QStringLiteral("跳过"), picture);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_skipButton->setGeometry(width() - 60, 20, 40, 20);
    m_skipButton->setFlat(true);
    m_skipButton->setStyleSheet(
        QStringLiteral("QPushButton { color: #007aff; font-size: 16px; border: none; }"));
    m_skipButton->hide();
    connect(m_skipButton, &QPushButton::clicked, this, &SplashScreen::skipButtonClick);
}

void SplashScreen::resizeEvent(QResizeEvent *event)
{
    platform::ViewController::resizeEvent(event);
    if (m_adImgeView)
        m_adImgeView->setGeometry(rect());
    if (m_skipButton)
        m_skipButton->move(width() - 60, 20);
}

void SplashScreen::skipButtonClick()
{
    if (auto *delegate = AppDelegate::shared()) {
        delegate->resetStopTag(true);
        delegate->skipSplash();
    }
}

KW_REGISTER_SCREEN("SplashScreen", "splash screen with the shipped launch picture",
                   [](platform::ScreenStage &stage) { stage.setRoot(new SplashScreen); })

}  // namespace shell
