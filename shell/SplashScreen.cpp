/*
 * Shows the stored splash picture over the whole screen, falling back to the shipped launch
 * picture when none loads, with a skip button over the top right corner. viewDidLoad builds
 * everything: it reads the picture's name from the user defaults, loads it from the splash folder,
 * and hands the pixmap to the PictureButton. The skip button starts hidden. A skip resets the app
 * delegate's stop tag before asking it to skip the splash.
 */
#include "shell/SplashScreen.h"

#include "shell/PictureButton.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/AppPaths.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/AppDelegate.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace kit = foundation::ui::kit;

namespace {
constexpr int kSkipPoints = 16;
}

SplashScreen::SplashScreen(QWidget *parent) : platform::ViewController(parent) {}

QString SplashScreen::splashImageFolder()
{
    // The folder path ends with a slash, so a file name can be appended directly.
    return platform::AppPaths::caches() + QStringLiteral("/SplashImage/");
}

void SplashScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, foundation::style::white());
    setPalette(pal);
    // 375 by 667 is also the size the fallback picture is loaded at.
    resize(375, 667);

    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *picture = new PictureButton(this);
    picture->setObjectName(QStringLiteral("adImgeView"));
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    fill->addWidget(picture);
    m_adImgeView = picture;

    // The stored name only ever names a file inside the splash folder.
    const QString stored =
        platform::UserDefaults::standard().stringForKey(QStringLiteral("splash_image_name"));
    // fileName() keeps only the last path component, so a stored "a/b.png" gives "b.png". With no
    // stored value, the path is just the folder and nothing is loaded.
    const QString name = stored.isNull() ? QString() : QFileInfo(stored).fileName();
    m_adImagePath = splashImageFolder() + name;
    if (!name.isEmpty())
        m_picture.load(m_adImagePath);
    // This covers both the case of no stored name and a file that fails to load.
    if (m_picture.isNull())
        m_picture = platform::Images::named(QStringLiteral("launchSreen.png"), QSize(375, 667));
    picture->picture = m_picture;

    // "跳过" in the top right corner, 20 points in from the top and the right.
    m_skipButton = kit::button(QStringLiteral("跳过"), kit::ButtonRole::Link, picture);
    kit::styleLook(m_skipButton, kit::ButtonRole::Link, kSkipPoints);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_skipButton->setFixedSize(40, 20);
    // The corner layout is installed on the picture itself, so the button is laid out inside the
    // picture's area.
    auto *corner = new QHBoxLayout(picture);
    corner->setContentsMargins(0, 20, 20, 0);
    corner->addStretch(1);
    corner->addWidget(m_skipButton, 0, Qt::AlignTop);
    // The button stays hidden until other code shows it.
    m_skipButton->hide();
    connect(m_skipButton, &QPushButton::clicked, this, &SplashScreen::skipButtonClick);
}

void SplashScreen::skipButtonClick()
{
    if (auto *delegate = AppDelegate::shared()) {
        // Without an app delegate, the tap does nothing.
        delegate->resetStopTag(true);
        delegate->skipSplash();
    }
}

KW_REGISTER_SCREEN("SplashScreen", "splash screen with the shipped launch picture",
                   [](platform::ScreenStage &stage) { stage.setRoot(new SplashScreen); })

}  // namespace shell
