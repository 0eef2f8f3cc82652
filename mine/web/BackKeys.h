#pragma once

// The desktop's ways back for a web page shown without the navigation bar, where no "返回" is
// drawn: Esc, the back key (Alt+Left) and the mouse's back button run the screen's back while
// the screen is the top of its stack, the bar is hidden and no popup holds the input. The back
// button's press and release both stay away from the page, so the engine does not walk its
// history a second time.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {
class ViewController;
}

namespace mine::web {

class BackKeys : public QObject
{
    Q_OBJECT
public:
    BackKeys(platform::ViewController *screen, std::function<void()> back);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool applies(QWidget *target) const;

    QPointer<platform::ViewController> m_screen;
    std::function<void()> m_back;
    bool m_swallowRelease = false;
};

}  // namespace mine::web
