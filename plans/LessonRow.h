#pragma once

// The rows of a plan as the editor shows it for viewing: a lesson (its number on a badge, its
// title, and an arrow that turns half a turn as the lesson opens to show its contents beneath;
// a tap anywhere on the lesson opens or closes it), and one content under an open lesson (a
// dot, its name and the row arrow; a tap opens its handout). A lesson without content shows
// "请编辑内容" in grey, has no arrow and does not open.

#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace plans {

class LessonContentRow final : public QPushButton
{
    Q_OBJECT
public:
    LessonContentRow(const QString &title, QWidget *parent = nullptr);
    QLabel *titleStringLabel() const { return m_title; }

private:
    QLabel *m_title;
};

class LessonRow final : public QWidget
{
    Q_OBJECT
public:
    // `contents`: the names of the lesson's contents, in order.
    LessonRow(int index, const QString &title, const QStringList &contents, QWidget *parent = nullptr);

    bool isExpandable() const { return !m_contents.isEmpty(); }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QString indexStr() const;
    QString titleStr() const;
    QPushButton *toggle() const { return m_toggle; }
    // The lesson's own row: a tap on it opens or closes the lesson as the toggle does.
    QPushButton *head() const { return m_head; }
    // How far the toggle's arrow is turned, in degrees: 0 closed, 180 open.
    double arrowAngle() const { return m_arrowAngle; }
    QList<LessonContentRow *> contentRows() const { return m_rows; }

signals:
    // A content row was tapped: its position from 0.
    void contentTapped(int content);

private:
    void turnArrow(double degrees);

    QStringList m_contents;
    bool m_expanded = false;
    double m_arrowAngle = 0;
    QPixmap m_arrow;
    QPushButton *m_head = nullptr;
    QLabel *m_badge;
    QLabel *m_title;
    QPushButton *m_toggle = nullptr;
    QWidget *m_sub = nullptr;
    QList<LessonContentRow *> m_rows;
};

}  // namespace plans
