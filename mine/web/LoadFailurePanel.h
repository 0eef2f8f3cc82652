#pragma once

// What a web page shows instead when it does not load: a picture, "网络加载失败" and the
// buttons "返回" and "刷新", each running the callback its owner set (nothing without one).

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace mine::web {

class LoadFailurePanel : public QWidget
{
    Q_OBJECT
public:
    explicit LoadFailurePanel(QWidget *parent = nullptr);

    void setBack(std::function<void()> back) { m_back = std::move(back); }
    void setReload(std::function<void()> reload) { m_reload = std::move(reload); }

    QLabel *tipLabel() const { return m_tip; }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *reloadButton() const { return m_reloadButton; }

private:
    QLabel *m_tip;
    QPushButton *m_backButton;
    QPushButton *m_reloadButton;
    std::function<void()> m_back;
    std::function<void()> m_reload;
};

}  // namespace mine::web
