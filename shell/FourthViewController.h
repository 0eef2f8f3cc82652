#pragma once

#include "shell/GuideArtView.h"
#include "shell/KWGuidePage.h"

#include <QPointer>

class GuideArtView;
class QPushButton;

// The last guide page: its button (or a swipe towards the left) ends the guide.
class FourthViewController : public KWGuidePage
{
    Q_OBJECT
public:
    explicit FourthViewController(QWidget *parent = nullptr);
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

    QPointer<GuideArtView> m_handImageView;
    QPointer<QPushButton> m_button;
    bool m_leaving = false;
};
