#pragma once

#include "shell/GuideArt.h"
#include "shell/GuideScreen.h"

#include <QPointer>

class QPushButton;

namespace shell {

class GuideArt;

// The last guide page: its button (or a swipe towards the left) ends the guide.
class FourthGuideScreen : public GuideScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("FourthViewController"); }

    explicit FourthGuideScreen(QWidget *parent = nullptr);
    QWidget *handImageView() const;
    QPushButton *startButton() const { return m_button; }

    // The button: the hand appears on it and both slide up off the screen over 1.0 second;
    // then the main screen replaces the guide.
    void clickOnePeople();

protected:
    void buildViews() override;
    void swipedLeft() override;

private:
    void animationStop1();

    QPointer<GuideArt> m_handImageView;
    QPointer<QPushButton> m_button;
    bool m_leaving = false;
};

}  // namespace shell
