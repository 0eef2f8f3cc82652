#pragma once

// The rows of a plan as the editor shows it for viewing: a lesson (its number on a badge, its
// title, and a toggle that opens it to show its contents beneath), and one content under an
// open lesson (a dot, its name and a disclosure arrow; a tap opens its handout). A lesson
// without content shows "请编辑内容" in grey, has no toggle and does not open.

#include <QList>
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
    QList<LessonContentRow *> contentRows() const { return m_rows; }

signals:
    // A content row was tapped: its position from 0.
    void contentTapped(int content);

private:
    QStringList m_contents;
    bool m_expanded = false;
    QLabel *m_badge;
    QLabel *m_title;
    QPushButton *m_toggle = nullptr;
    QWidget *m_sub = nullptr;
    QList<LessonContentRow *> m_rows;
};

}  // namespace plans
