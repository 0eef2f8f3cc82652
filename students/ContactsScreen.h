#pragma once

// The contacts page, the messages tab's "联系人" segment: the system messages account and
// customer service, then the students who contacted the teacher, fetched page by page (pull
// down for the first page again, reach the bottom for the next; a short page ends the list, a
// failed page is asked again). A tap opens the chat with the contact. Signed out, the page
// shows no rows but "暂时没有联系人" and a "登录" button.

#include "foundation/ui/PagedListModel.h"
#include "shell/BaseScreen.h"
#include "students/StudentsApi.h"
#include "students/StudentsUi.h"

#include <QPointer>
#include <QPushButton>

class QListView;

namespace students {

// The rows of the page: three sections, each under a 30-point caption ("系统消息", "客服",
// "学生"); the last only while there are students. No rows while signed out.
class ContactListModel final : public foundation::ui::PagedListModelBase
{
    Q_OBJECT
public:
    struct Item
    {
        bool isHeader = false;
        QString title;  // a caption's text
        Contact contact;
    };

    explicit ContactListModel(QObject *parent = nullptr);

    void setSignedIn(bool signedIn);
    bool signedIn() const { return m_signedIn; }
    const QList<Contact> &students() const { return m_students; }
    const Item &item(int row) const { return m_items.at(row); }
    // The captions shown, in order.
    QStringList sectionTitles() const;
    // How the last page's exchange ended (a transport failure tells the teacher differently).
    foundation::net::ApiResult::Outcome lastOutcome() const { return m_lastOutcome; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool takePage(const foundation::net::ApiResult &result, bool replace, int *rows) override;

private:
    void rebuild();

    bool m_signedIn = false;
    foundation::net::ApiResult::Outcome m_lastOutcome = foundation::net::ApiResult::Outcome::Answered;
    QList<Contact> m_students;
    QList<Item> m_items;
};

// Paints a caption or a contact: the round avatar, the nickname and the gender mark after it.
class ContactRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    explicit ContactRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // The placeholder avatar of a contact (students here: role 1).
    static QString placeholderFor(const QString &gender, int role);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;
    int separatorInset() const override { return 0; }

private:
    ui::RowPictures *m_pictures;
};

class ContactsScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWGuanzhuTeacherViewController"); }

    explicit ContactsScreen(QWidget *parent = nullptr);

    ContactListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    QWidget *emptyBackground() const { return m_background; }
    QPushButton *loginButton() const { return m_loginButton; }

    // Opens the chat with the contact of `row` (captions do nothing).
    void openRow(int row);
    void clickLoginButton();
    void refreshBackview();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    ContactListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QPointer<QWidget> m_background;
    QPointer<QPushButton> m_loginButton;
};

}  // namespace students
