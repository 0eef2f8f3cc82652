#pragma once

// A lesson of the plan in editing: its number on a badge, its title ("请编辑内容" in grey while it
// has no content), the edit button that opens its contents, buttons that move it up and down,
// and "删除".

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace plans {

class EditableLessonRow final : public QWidget
{
    Q_OBJECT
public:
    EditableLessonRow(int index, const QString &title, bool hasContent, QWidget *parent = nullptr);

    bool isExpandable() const { return m_hasContent; }
    QString indexStr() const;
    QString titleStr() const;
    QPushButton *editButton() const { return m_edit; }
    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    bool m_hasContent;
    QLabel *m_badge;
    QLabel *m_title;
    QPushButton *m_edit;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_delete;
};

}  // namespace plans
