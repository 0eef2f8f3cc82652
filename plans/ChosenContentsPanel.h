#pragma once

// The panel of the contents ticked for a lesson, over a dimmed window: "已选内容(n)", "关闭", a
// row per content (a tap unticks it), "清空全部" and "完成". It is as high as 100 points plus
// 50 per content, at most the lower two thirds of the screen (then its list scrolls). A tap on
// the dimmed part closes it.

#include "plans/PlanDocument.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace plans {

class ChosenContentsPanel final : public QWidget
{
    Q_OBJECT
public:
    // Over `window`, listing `chosen` (ticked contents, in list order).
    ChosenContentsPanel(const QList<CourseContent> &chosen, QWidget *window);

    const QList<CourseContent> &selectedArray() const { return m_chosen; }
    bool isChange() const { return m_limited; }
    QWidget *box() const { return m_box; }
    QLabel *contentLabel() const { return m_heading; }
    QPushButton *closeBtn() const { return m_close; }
    QPushButton *deleBtn() const { return m_clear; }
    QPushButton *finishBtn() const { return m_finish; }
    QList<QPushButton *> rows() const { return m_rows; }
    void removeRow(int row);
    void clearAll();

    // The panel's height for `count` contents on a screen of `screenHeight`.
    static int heightFor(int count, int screenHeight);

signals:
    // A content was unticked here (its course id); the list that remains.
    void removed(const QString &courseId);
    void cleared();
    void closeRequested();
    void finishRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void place();

    QList<CourseContent> m_chosen;
    bool m_limited = false;
    QWidget *m_box;
    QLabel *m_heading;
    QPushButton *m_close;
    QPushButton *m_clear;
    QPushButton *m_finish;
    QVBoxLayout *m_list;
    QList<QPushButton *> m_rows;
};

}  // namespace plans
