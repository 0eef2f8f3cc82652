#pragma once

// A list of teachers that the user follows, with "取消关注" on every row, which can also show a
// conversations form (each row a teacher the user chatted with, its unread count on the photo).
// An owner sets the rows and one of the two forms and places the list on a screen. A row tap
// (followed form) or the photo (conversations form) opens the teacher's home page.
//
// Unfollowing is judged by the marketplace's answer: "取消关注成功!" only when it says so; the
// row then leaves the list and "quxiaoguanzhu" is posted with its index.

#include "foundation/net/Api.h"
#include "foundation/ui/PagedListModel.h"
#include "students/StudentsApi.h"
#include "students/StudentsUi.h"

#include <QAbstractListModel>
#include <QListView>

namespace students {

class FollowedTeachersModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(const QList<FollowedTeacher> &rows);
    const QList<FollowedTeacher> &rows() const { return m_rows; }
    const FollowedTeacher &row(int i) const { return m_rows.at(i); }
    void removeRowAt(int i);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<FollowedTeacher> m_rows;
};

// Paints a teacher of the list in either form.
class FollowedTeacherRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    FollowedTeacherRowDelegate(const class FollowedTeachersList *list, QObject *parent = nullptr);

    // The texts a row shows.
    static QString title(const FollowedTeacher &t);        // "金牌教师" above level 2, else "优秀教师"
    static QString description(const FollowedTeacher &t);  // stage, subject, (title)
    static QString yearsText(const FollowedTeacher &t);    // "N年", or "" for none
    // The conversations form's name: the nickname, four blanks, the years.
    static QString conversationName(const FollowedTeacher &t);
    // Kilometres from the user's position ("mylat", "mylon"; 0 when absent): "%.1fkm".
    static QString distanceText(const FollowedTeacher &t);
    static bool showsUnreadMark(const FollowedTeacher &t);
    static QRect unfollowRect(const QRect &rect);
    static QRect photoRect(const QRect &rect);
    static QRect distanceRect(const QRect &rect);

    // The pictures a row of the followed form draws over its texts: the hot mark ("hot.png",
    // when "hot" is "1") in the photo's upper right corner, and the location mark
    // ("laoshi_list_location.png") just left of the distance text. A picture the client lacks
    // draws nothing in its place.
    struct Mark
    {
        QString picture;
        QRect rect;
    };
    static QList<Mark> marks(const FollowedTeacher &t, const QRect &rect);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &) const override { return 80; }

private:
    const FollowedTeachersList *m_list;
    ui::RowPictures *m_pictures;
};

class FollowedTeachersList final : public QListView
{
    Q_OBJECT
public:
    explicit FollowedTeachersList(QWidget *parent = nullptr);

    void setListArray(const QList<FollowedTeacher> &teachers);
    FollowedTeachersModel *teachers() const { return m_model; }
    // The followed-teachers form: every row offers "取消关注" (unless the conversations form is
    // set too); a row tap opens the teacher page.
    void setIsFollowed(bool followed) { m_isFollowed = followed; viewport()->update(); }
    bool isFollowed() const { return m_isFollowed; }
    // The conversations form: the photo opens the teacher page; a row tap does nothing unless
    // the followed form is set too.
    void setIsConversationsForm(bool on) { m_isConversations = on; viewport()->update(); }
    bool isConversationsForm() const { return m_isConversations; }
    bool showsUnfollow() const { return m_isFollowed && !m_isConversations; }

    void unfollowAction(int row);
    bool isUnfollowing() const { return m_unfollow.isPending(); }
    void openTeacherPage(int row);

signals:
    // The photo of the conversations form opened a teacher page.
    void photoOpened(int row);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    FollowedTeachersModel *m_model;
    bool m_isFollowed = false;
    bool m_isConversations = false;
    foundation::net::ApiCall m_unfollow;
};

}  // namespace students
