#pragma once

// The dialog in which the teacher chooses how many pending hours to remind the student of:
// "提醒课时数(小时)", the number between a minus and a plus button, and "取消" / "确定", on a
// white panel over a dimmed backdrop that covers the whole window. The number starts at 1 and
// stays between 1 and the number of pending hours, stepped with the buttons or typed into its
// field (a tap selects it, so a digit replaces it); a step or a typed number past either end
// says why on the key window and keeps the number, and "确定" refuses an emptied field. "确定" reports the number; "取消" and a tap on the backdrop
// close the dialog and report nothing.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orders {

class RemindHoursPopup final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSideInset = 20;
    static constexpr int kTop = 180;

    // `pending`: the number of pending hours, the most that can be reminded.
    explicit RemindHoursPopup(int pending, QWidget *parent = nullptr);

    int value() const { return m_value; }
    int pending() const { return m_pending; }
    QWidget *panel() const { return m_panel; }
    QLineEdit *numberHour() const { return m_numberHour; }
    QPushButton *minusButton() const { return m_minus; }
    QPushButton *plusButton() const { return m_plus; }
    QPushButton *okBtn() const { return m_ok; }
    QPushButton *cancelBtn() const { return m_cancel; }

    void addClick();
    void subClick();

signals:
    void confirmed(int hours);
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typed(const QString &text);
    void finish(bool confirm);
    void showValue();

    int m_pending;
    int m_value = 1;
    QWidget *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QLineEdit *m_numberHour = nullptr;
    QPushButton *m_minus = nullptr;
    QPushButton *m_plus = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

}  // namespace orders
