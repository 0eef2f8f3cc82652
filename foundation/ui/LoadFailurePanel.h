#pragma once

// What a web page shows instead when it does not load, or when its server answers something
// that is not a page: a picture, "网络加载失败" and the buttons "返回" and "刷新".
//
//   m_failure = LoadFailurePanel::cover(this, [this] { reload(); });  // hidden, screen-sized
//   m_failure->showOver();                                            // when the load fails
//
// "返回" leaves the screen (its navigation stack pops it); "刷新" runs the reload. The panel
// keeps the screen's size.

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace platform {
class ViewController;
}

namespace foundation::ui {

class LoadFailurePanel : public QWidget
{
    Q_OBJECT
public:
    // A hidden panel over the whole of `screen`.
    static LoadFailurePanel *cover(platform::ViewController *screen, std::function<void()> reload);

    // Shows the panel above everything else on its screen.
    void showOver();

    QLabel *tipLabel() const { return m_tip; }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *reloadButton() const { return m_reloadButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit LoadFailurePanel(QWidget *parent);

    QLabel *m_tip;
    QPushButton *m_backButton;
    QPushButton *m_reloadButton;
};

}  // namespace foundation::ui
