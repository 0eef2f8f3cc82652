#pragma once

// The splash screen: the stored splash picture (or the shipped "launchSreen.png") over the
// whole screen, with a hidden "跳过" button. Nothing in the client starts the splash path; the
// screen is kept for it.

#include "platform/ui/ViewController.h"

#include <QPointer>

class QPushButton;

namespace shell {

class SplashScreen : public platform::ViewController
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("SplashViewController"); }

    explicit SplashScreen(QWidget *parent = nullptr);

    QPushButton *adImgeView() const { return m_adImgeView; }
    QPushButton *skipButton() const { return m_skipButton; }
    QString adImagePath() const { return m_adImagePath; }
    // The picture the screen shows.
    QPixmap splashPicture() const { return m_picture; }

    // The splash picture folder: caches + "/SplashImage/".
    static QString splashImageFolder();

    void skipButtonClick();

protected:
    void viewDidLoad() override;

private:
    QPointer<QPushButton> m_adImgeView;
    QPointer<QPushButton> m_skipButton;
    QString m_adImagePath;
    QPixmap m_picture;
};

}  // namespace shell
