#pragma once

#include "foundation/ui/BaseWidget.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace orders {

// The popup in which further hours of a lesson-hour card are chosen ("续课"): a number with a
// minus and a plus button and a field for typing it. Nothing under 2 hours is handed over;
// "确定" hands the number to the callback its creator gave and closes the popup. The creator
// makes it once and shows it again (setting the start number first); it keeps its count.
class ContinueCoursePopup : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    static constexpr int kMinimumHours = 2;

    ContinueCoursePopup(const QRect &frame, std::function<void(qint64 hours)> confirmed,
                        QWidget *parent = nullptr);

    // The number to start from; also the working count and the field's text.
    int courseNumber() const { return m_courseNumber; }
    void setCourseNumber(int number);
    // What "确定" would hand over now.
    qint64 addClassHourNum() const { return m_addClassHourNum; }

    QLineEdit *numberHour() const { return m_numberHour; }
    QWidget *underView() const { return m_underView; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *subButton() const { return m_subButton; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *backdrop() const { return m_backdrop; }

    void addClick();
    void subClick();
    void okBtnClick();
    // Closes the popup; it can be shown again.
    void removeAll();
    // Ends editing: a number being typed becomes the working count.
    void dismissKeyBoard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void takeTypedNumber();
    void moveBox(int top);

    std::function<void(qint64)> m_block;
    int m_courseNumber = 0;
    qint64 m_addClassHourNum = 0;
    int m_restingTop = 180;
    QPushButton *m_backdrop = nullptr;
    QWidget *m_underView = nullptr;
    QLineEdit *m_numberHour = nullptr;
    QPushButton *m_subButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};

}  // namespace orders
