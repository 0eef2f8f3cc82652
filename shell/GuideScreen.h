#pragma once

// What the four guide pages share: a full-screen picture (`guildView`) over a coloured
// background and the page's animated views, and swipes in both directions. A swipe is a
// horizontal drag of at least 40 points (or the arrow keys on a desktop).

#include "platform/ui/ViewController.h"

#include <QColor>

class QLabel;

namespace shell {

class GuideScreen : public platform::ViewController
{
    Q_OBJECT
public:
    enum class Swipe { Left, Right };

    GuideScreen(const QString &pictureName, const QColor &background, QWidget *parent = nullptr);

    QLabel *guildView() const { return m_guildView; }
    // A swipe towards the left (next page) or the right (previous page).
    void handleSwipes(Swipe direction);

protected:
    void viewDidLoad() override;
    // Builds the page's animated views (under the picture); called before the picture is laid.
    virtual void buildViews() {}
    // Starts the page's animation.
    virtual void initViews() {}
    virtual void swipedLeft() = 0;
    virtual void swipedRight();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Pushes `next` onto this page's navigation stack, animated.
    void pushNext(platform::ViewController *next);
    // Ends the guide: the status bar comes back and the main screen replaces the guide.
    static void finishGuide();

private:
    QString m_pictureName;
    QColor m_background;
    QLabel *m_guildView = nullptr;
    QPoint m_pressAt;
    bool m_pressed = false;
};

}  // namespace shell
