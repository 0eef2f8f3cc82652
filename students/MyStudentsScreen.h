#pragma once

// "我的学生": the signed-in teacher's students, one row each with the round avatar, the name, a
// gender mark and the grade, a call button and a chat button; a tap on the row opens the chat
// too. The list is asked once per opening and never kept on disk (it carries phone numbers).
// A user who is not a teacher sees "暂无学生" and nothing is asked.

#include "foundation/ui/PagedListModel.h"
#include "shell/BaseScreen.h"
#include "students/StudentsApi.h"
#include "students/StudentsUi.h"

#include <QPointer>

class QListView;

namespace students {

using StudentListModel = foundation::ui::PagedListModel<Student>;

// Paints a student: avatar, name, gender mark, grade, and the chat and call buttons at the
// right; clicks on the buttons are told apart from clicks on the row.
class StudentRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    enum class Hit { Row, Chat, Call };

    explicit StudentRowDelegate(QObject *parent = nullptr);

    // What a click at `point` (in the row's rectangle `rect`) touches.
    static Hit hitAt(const QRect &rect, const QPoint &point);
    static QRect callRect(const QRect &rect);
    static QRect chatRect(const QRect &rect);
    // The grade text of a "current_grade" ("不限" for 0, "小学一年级" … "高中三年级"; else "").
    static QString gradeText(const QString &currentGrade);
    // The sign drawn beside the name ("" for none).
    static QString genderSign(const Student &student);
    // The picture shown until (or instead of) the student's own: a boy's, a girl's or the
    // neutral one (foundation::images::studentPicture).
    static QString placeholder(const Student &student);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &) const override { return 73; }

private:
    ui::RowPictures *m_pictures;
};

class MyStudentsScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("MyStudentsViewController"); }

    explicit MyStudentsScreen(QWidget *parent = nullptr);

    StudentListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    bool isEmptyStateShown() const { return !m_empty.isNull(); }

    // The row's buttons and the row itself.
    void talkClick(int row);
    void callClick(int row);
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showEmptyState();

    StudentListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QPointer<QWidget> m_empty;
};

}  // namespace students
