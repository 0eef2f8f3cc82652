/*
 * Fills the contacts page from a paged model and paints its rows with a custom delegate. Only two
 * things decide the rows: the sign-in flag and the students gathered so far, from which rebuild()
 * derives the fixed captions and contacts, plus one row per student. Each appearance re-checks the
 * session, shows or removes the signed-out overlay, and asks for the first page only when signed
 * in and online. Page failures are reported according to the outcome the model recorded for the
 * last fetch, and a tap on a contact opens its chat.
 */
#include "students/ContactsScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"
#include "shell/PreviewSession.h"
#include "shell/ScreenInputs.h"
#include "shell/SignInRoad.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace students {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;
using foundation::net::ApiResult;

// Registered under the same name that pageName() returns.
KW_REGISTER_CLASS(ContactsScreen, "KWGuanzhuTeacherViewController")

namespace {
// A caption row is 30 high and a contact row 73; the 50-pixel avatar sits (73 − 50) / 2 = 11 below
// the top of its row.
constexpr int kHeaderHeight = 30;
constexpr int kRowHeight = 73;
constexpr int kAvatarSide = 50;
}  // namespace

// ---- the model

ContactListModel::ContactListModel(QObject *parent)
    : PagedListModelBase(
          [this](int page, foundation::net::ApiCallback done) {
              // The outcome is stored before `done` runs, so a pageFailed handler triggered by
              // `done` already reads this fetch's outcome.
              return studentsApi::contacts(page, [this, done](const ApiResult &result) {
                  m_lastOutcome = result.outcome;
                  done(result);
              });
          },
          parent)
{
    // Ten contacts per page; the base class presumably uses this to tell a short last page.
    setPageSize(10);
}

void ContactListModel::setSignedIn(bool signedIn)
{
    // An unchanged flag returns early, so the appearance on every visit does not reset the view.
    if (m_signedIn == signedIn)
        return;
    m_signedIn = signedIn;
    beginResetModel();
    rebuild();
    endResetModel();
}

QStringList ContactListModel::sectionTitles() const
{
    QStringList out;
    for (const Item &item : m_items)
        if (item.isHeader)
            out << item.title;
    return out;
}

// Rebuilt from scratch on every change. Signed in with 3 students, this gives 4 fixed rows, plus 1
// caption and 3 contacts, for 8 rows in all; signed out, 0 rows.
void ContactListModel::rebuild()
{
    m_items.clear();
    if (!m_signedIn)
        return;
    m_items.append({true, QStringLiteral("系统消息"), {}});
    m_items.append({false, {}, Contact::systemMessages()});
    m_items.append({true, QStringLiteral("客服"), {}});
    m_items.append({false, {}, Contact::customerService()});
    // With no students the third caption is left out as well.
    if (m_students.isEmpty())
        return;
    m_items.append({true, QStringLiteral("学生"), {}});
    for (const Contact &c : m_students)
        m_items.append({false, {}, c});
}

int ContactListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

// Captions show their title and contacts their nickname, for both display and accessibility; every
// other role is empty.
QVariant data(const ContactListModel::Item &item, int role)
{
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return item.isHeader ? item.title : item.contact.nickname;
    return {};
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const
{
    // A row past the end yields an empty value rather than an out-of-range read.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    return students::data(m_items.at(index.row()), role);
}

Qt::ItemFlags ContactListModel::flags(const QModelIndex &index) const
{
    // Captions are only enabled, which drops whatever other flags the base class gives contact
    // rows.
    if (index.isValid() && index.row() < m_items.size() && m_items.at(index.row()).isHeader)
        return Qt::ItemIsEnabled;
    return PagedListModelBase::flags(index);
}

bool ContactListModel::takePage(const ApiResult &result, bool replace, int *rows)
{
    // A reply that cannot be read returns false and leaves both the students and the rows
    // untouched.
    const std::optional<QList<Contact>> page = studentsApi::readContacts(result);
    if (!page)
        return false;
    // The end of the list is told by what the server sent, entries without a user id included.
    *rows = int(result.list.size());
    // A full reset, because rebuild() can move the captions as well as add rows.
    beginResetModel();
    // `replace` starts the students over (the first page again); otherwise the page is appended to
    // those already held.
    if (replace)
        m_students = *page;
    else
        m_students.append(*page);
    rebuild();
    endResetModel();
    return true;
}

// ---- the row

ContactRowDelegate::ContactRowDelegate(QObject *parent)
    : RowDelegate(parent), m_pictures(new ui::RowPictures(this))
{
    // Pictures load later; when one arrives the delegate repaints its list's viewport. The parent
    // is the list, as set in viewDidLoad, so this cast finds it.
    connect(m_pictures, &ui::RowPictures::changed, this, [this] {
        if (auto *view = qobject_cast<QAbstractItemView *>(this->parent()))
            view->viewport()->update();
    });
}

QString ContactRowDelegate::placeholderFor(const QString &gender, int role)
{
    // Role 2 picks one of two images by gender "F"; every other role falls to the student picture.
    // This page always passes 1.
    if (role == 2)
        return gender == QLatin1String("F") ? QStringLiteral("laoshi2.png") : QStringLiteral("laoshi.png");
    return foundation::images::studentPicture(gender);
}

void ContactRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // Assumes the view's model is a ContactListModel, which holds only for the list built by this
    // page.
    const auto *model = static_cast<const ContactListModel *>(index.model());
    const ContactListModel::Item &item = model->item(index.row());
    // Contact rows go through the base painting, which calls paintRow; captions are drawn entirely
    // here.
    if (!item.isHeader) {
        RowDelegate::paint(painter, option, index);
        return;
    }
    // save/restore keeps the caption's font and pen from leaking into the rows painted after it.
    painter->save();
    painter->fillRect(option.rect, style::background());
    painter->setFont(style::systemFont(12));
    painter->setPen(style::secondary());
    painter->drawText(option.rect.adjusted(style::kMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      item.title);
    painter->restore();
}

void ContactRowDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const auto *model = static_cast<const ContactListModel *>(index.model());
    const Contact &c = model->item(index.row()).contact;
    const QRect avatar(rect.left() + style::kMargin, rect.top() + (kRowHeight - kAvatarSide) / 2,
                       kAvatarSide, kAvatarSide);
    painter->drawPixmap(avatar, m_pictures->circle(c.avatar, placeholderFor(c.gender, 1), kAvatarSide));
    painter->setFont(style::systemFont(15));
    painter->setPen(style::text());
    // QRect::right() is left + width − 1, so the name starts 10 pixels past the avatar's last
    // column.
    const int left = avatar.right() + 10;
    // room keeps 30 pixels clear at the right; the name is elided to fit within it.
    const int room = rect.right() - left - 30;
    const QString name = elided(c.nickname, painter->font(), room);
    painter->drawText(QRect(left, rect.top(), room, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    const QString mark = foundation::images::studentGenderSign(c.gender);
    if (!mark.isEmpty()) {
        // The mark is placed 4 pixels after the drawn name, and centred at (73 − 10) / 2 = 31
        // below the row's top.
        const int x = left + QFontMetrics(painter->font()).horizontalAdvance(name) + 4;
        painter->drawPixmap(QRect(x, rect.top() + (kRowHeight - 10) / 2, 10, 10),
                            foundation::images::imageNamed(mark));
    }
}

int ContactRowDelegate::rowHeight(const QModelIndex &index) const
{
    const auto *model = static_cast<const ContactListModel *>(index.model());
    // The height is chosen from the same item flag that paint() uses, so heights and drawing
    // agree.
    return model->item(index.row()).isHeader ? kHeaderHeight : kRowHeight;
}

// ---- the page

ContactsScreen::ContactsScreen(QWidget *parent) : BaseScreen(parent) {}

void ContactsScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    m_model = new ContactListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("contactsList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No selection; a tap is handled only through clicked().
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setModel(m_model);
    // Parenting the delegate to the list is what lets the picture callback find the viewport.
    m_list->setItemDelegate(new ContactRowDelegate(m_list));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);
    // Connects pull-down and bottom paging to the model; the rules for ending and retrying live in
    // the base.
    foundation::ui::attachRefresh(m_list, m_model);
    // Captions are clicked as well; openRow ignores them.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { openRow(i.row()); });
    connect(m_model, &foundation::ui::PagedListModelBase::pageFailed, this,
            [this](int, const QString &message) {
                // The rows shown stay; a refusal says why, a lost exchange says so, and a reply
                // that is no envelope only stops the spinners.
                switch (m_model->lastOutcome()) {
                case ApiResult::Outcome::Answered:
                    foundation::hud::showError(message, this);
                    break;
                case ApiResult::Outcome::TransportFailed:
                    foundation::hud::showError(QStringLiteral("服务器连接失败"), this);
                    break;
                case ApiResult::Outcome::NotAnEnvelope:
                    break;
                }
            });
}

void ContactsScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // The session is read here on every appearance, so signing in or out elsewhere shows up when
    // the page returns.
    const bool signedIn = foundation::model::SessionManager::checkLoginStatus();
    // The rows are set before the overlay is decided, so signed out the list is already empty
    // beneath it.
    m_model->setSignedIn(signedIn);
    refreshBackview();
    // Signed out there is nobody's contacts to ask for, and the marketplace's refusal of a
    // request without a session would tell the teacher a sign-in had expired.
    if (!signedIn)
        return;
    // Offline, the current rows stay and nothing is fetched until the next appearance.
    if (!foundation::net::isConnectionAvailable()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    m_model->refresh();
}

// Reads the session itself rather than the model's flag, so it also works when called on its own.
void ContactsScreen::refreshBackview()
{
    if (foundation::model::SessionManager::checkLoginStatus()) {
        // deleteLater, because this can run while the old overlay's own button is being handled.
        if (m_background)
            m_background->deleteLater();
        m_background = nullptr;
        m_list->show();
        return;
    }
    // Signed out: a fresh background each time, over the (empty) list.
    if (m_background)
        m_background->deleteLater();
    // A new overlay on every signed-out call; the previous one has already been scheduled for
    // deletion.
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("contactsBackground"));
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 50, 0, 0);
    column->setSpacing(20);
    auto *picture = new QLabel(background);
    picture->setPixmap(foundation::images::imageNamed(QStringLiteral("失望表情.png"))
                           .scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setFixedSize(100, 100);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto *line = kit::label(QStringLiteral("暂时没有联系人"), kit::TextRole::Body, background);
    line->setObjectName(QStringLiteral("emptyText"));
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    auto *login = kit::button(QStringLiteral("登录"), kit::ButtonRole::Primary, background);
    login->setObjectName(QStringLiteral("loginButton"));
    login->setFixedWidth(180);
    connect(login, &QPushButton::clicked, this, &ContactsScreen::clickLoginButton);
    column->addWidget(login, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // It lies over the whole screen, list included, while there is nobody to list.
    background->setGeometry(rect());
    background->show();
    // Raised so it stays above the list that was added to the layout earlier.
    background->raise();
    m_background = background;
    m_loginButton = login;
}

void ContactsScreen::clickLoginButton()
{
    // Signed in, the teacher is back on the messages tab's contacts.
    shell::signInRoad::open(this, [](platform::NavigationController &tab) {
        // Only a root that offers MessagesTabInputs is told to show contacts; any other root is
        // left as it is.
        if (auto *messages = dynamic_cast<shell::MessagesTabInputs *>(tab.rootViewController()))
            messages->showContacts(true);
    });
}

void ContactsScreen::openRow(int row)
{
    // Out-of-range rows and captions are ignored.
    if (row < 0 || row >= m_model->rowCount() || m_model->item(row).isHeader)
        return;
    // The contact is taken as a copy, not a reference into the list.
    const Contact c = m_model->item(row).contact;
    // The contact's one picture path goes under both avatar keys.
    ui::openChat(this, c.chatUserName,
                 studentsApi::chatExtension(c.avatar, c.avatar, 1, c.nickname, c.gender));
}

KW_REGISTER_SCREEN("ContactsScreen", "contacts of the demo teacher: fixed accounts and students",
                   [](platform::ScreenStage &stage) {
                       // The signed-in preview shows the full list; settle gives it 300 ms for the
                       // first page.
                       ui::previewSignIn(stage);
                       stage.push(new ContactsScreen);
                       stage.settle(300);
                   })
KW_REGISTER_SCREEN("ContactsScreen.signedOut", "contacts while signed out",
                   [](platform::ScreenStage &stage) {
                       // The signed-out preview clears the session before pushing, so the overlay
                       // is what shows.
                       shell::previewSession::signOut();
                       stage.push(new ContactsScreen);
                       stage.settle(100);
                   })

}  // namespace students
