#pragma once

// The gender choice laid over the opener's view: "男" and "女" on a white card over a dimmed
// backdrop. The opener removes it in both callbacks.
//
//   auto *popup = new GenderPopup(QRect(QPoint(), screenSize), view());
//   popup->setClickButton([=](const QString &gender) { ...; popup->deleteLater(); });
//   popup->setBackViewBlock([=] { popup->deleteLater(); });
//   popup->show();

#include <QWidget>
#include <functional>

class QPushButton;

namespace profile {

class GenderPopup : public QWidget
{
    Q_OBJECT
public:
    explicit GenderPopup(const QRect &frame, QWidget *parent = nullptr);

    void setClickButton(std::function<void(const QString &)> callback) { m_clickButton = std::move(callback); }
    void setBackViewBlock(std::function<void()> callback) { m_backViewBlock = std::move(callback); }

    QPushButton *backView() const { return m_backView; }
    QPushButton *manButton() const { return m_man; }
    QPushButton *womanButton() const { return m_woman; }
    QWidget *card() const { return m_card; }

private:
    QPushButton *m_backView;
    QWidget *m_card;
    QPushButton *m_man;
    QPushButton *m_woman;
    std::function<void(const QString &)> m_clickButton;
    std::function<void()> m_backViewBlock;
};

}  // namespace profile
