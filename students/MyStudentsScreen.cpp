/*
 * Shows the signed-in teacher's students in a list view. The list is backed by a StudentListModel
 * that fetches all of them through studentsApi::myStudents in one request. StudentRowDelegate
 * paints each row and owns the geometry of the chat and call buttons. The screen's event filter on
 * the list viewport reuses that geometry through hitAt to turn a mouse release into a call or a
 * chat. The model is built, wired to pageLoaded and pageFailed, and set on the list before refresh
 * is called. A user who is not a teacher gets the empty state and no request is made.
 */
#include "students/MyStudentsScreen.h"

#include "foundation/model/Codes.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "platform/ui/DragScroller.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace students {

namespace style = foundation::style;
using foundation::net::ApiResult;

// Registers the screen class under the same name its pageName returns, so it can be looked up by
// that name.
KW_REGISTER_CLASS(MyStudentsScreen, "MyStudentsViewController")

namespace {
constexpr int kStudentAvatarSide = 53;
constexpr int kButtonSide = 40;
}  // namespace

// ---- the row

StudentRowDelegate::StudentRowDelegate(QObject *parent)
    : RowDelegate(parent), m_pictures(new ui::RowPictures(this))
{
    // The round avatars arrive after the row is first painted; a change repaints the whole
    // viewport of the view that owns this delegate, since the delegate does not know which rows
    // use the picture.
    connect(m_pictures, &ui::RowPictures::changed, this, [this] {
        // Only a delegate parented to an item view can repaint anything; with any other parent the
        // change is ignored.
        if (auto *view = qobject_cast<QAbstractItemView *>(this->parent()))
            view->viewport()->update();
    });
}

QRect StudentRowDelegate::callRect(const QRect &rect)
{
    // The call button is a square of kButtonSide whose left edge is 50 points in from the row's
    // right edge. For a row from x 0 to 374, it spans x 324 to 363 and starts 18 points below the
    // row top.
    return QRect(rect.right() - 50, rect.top() + 18, kButtonSide, kButtonSide);
}

QRect StudentRowDelegate::chatRect(const QRect &rect)
{
    // The chat button sits 60 points left of the call button. In the same row it spans x 264 to
    // 303, leaving 20 points between the two.
    return callRect(rect).translated(-60, 0);
}

StudentRowDelegate::Hit StudentRowDelegate::hitAt(const QRect &rect, const QPoint &point)
{
    // Call is tested first, so a point on the call button is never reported as Chat or Row;
    // anything outside both buttons counts as the row.
    if (callRect(rect).contains(point))
        return Hit::Call;
    if (chatRect(rect).contains(point))
        return Hit::Chat;
    return Hit::Row;
}

QString StudentRowDelegate::gradeText(const QString &currentGrade)
{
    // A current_grade that is not a whole number is treated as grade index 0, so text like "abc"
    // shows the same as 0.
    bool ok = false;
    const int index = currentGrade.toInt(&ok);
    // Falls back to an empty string when the code table has no text for the index.
    return foundation::codes::returnGradeStringWithGradeIndex(ok ? index : 0).value_or(QString());
}

QString StudentRowDelegate::genderSign(const Student &student)
{
    return foundation::images::studentGenderSign(student.gender);
}

QString StudentRowDelegate::placeholder(const Student &student)
{
    return foundation::images::studentPicture(student.gender);
}

void StudentRowDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // The painted data comes from the model's own row, not from the index's display role.
    const Student &s = StudentListModel::of(index)->row(index.row());
    const QRect avatar(rect.left() + style::kMargin, rect.top() + 10, kStudentAvatarSide, kStudentAvatarSide);
    painter->drawPixmap(avatar, m_pictures->circle(s.avatar_new, placeholder(s), kStudentAvatarSide));
    // Text starts 15 points right of the avatar, and its width (room) stops 30 points short of the
    // chat button. The name and grade are elided to that width, so they never run under the
    // buttons.
    const int left = avatar.right() + 15;
    const int room = chatRect(rect).left() - left - 30;
    painter->setFont(style::systemFont(15));
    painter->setPen(style::text());
    const QString name = elided(s.nickname, painter->font(), room);
    const QRect nameRect(left, rect.top() + 15, room, 30);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (const QString sign = genderSign(s); !sign.isEmpty()) {
        // The gender sign follows the elided name at its measured width plus 5 points, so it moves
        // with the length of the name.
        const int x = left + QFontMetrics(painter->font()).horizontalAdvance(name) + 5;
        painter->drawPixmap(QRect(x, nameRect.top() + 8, 14, 14), foundation::images::imageNamed(sign));
    }
    painter->setFont(style::systemFont(12));
    painter->setPen(style::secondary());
    // The grade line is anchored to the avatar's bottom, so it lines up with the avatar and not
    // with the row's height.
    painter->drawText(QRect(left, avatar.bottom() - 22, room, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(gradeText(s.current_grade), painter->font(), room));
    painter->drawPixmap(chatRect(rect), foundation::images::imageNamed(QStringLiteral("我的学生_聊天.png")));
    painter->drawPixmap(callRect(rect), foundation::images::imageNamed(QStringLiteral("我的学生_电话.png")));
    // A one-point vertical separator is drawn 10 points right of the chat button, between it and
    // the call button.
    painter->fillRect(QRect(chatRect(rect).right() + 10, rect.top() + 23, 1, 30), style::separator());
}

// ---- the screen

MyStudentsScreen::MyStudentsScreen(QWidget *parent) : BaseScreen(parent) {}

void MyStudentsScreen::viewDidLoad()
{
    // The base setup runs first; everything below adds to the screen it prepares.
    BaseScreen::viewDidLoad();
    platform::reportEvent("wode_dianjiwodexuesheng", "我的_进入我的学生");
    setTitle(QStringLiteral("我的学生"));
    setNavTitle(this, QStringLiteral("我的学生"));

    // The page index the model passes is ignored, because the request has no paging.
    m_model = new StudentListModel(
        [](int, foundation::net::ApiCallback done) { return studentsApi::myStudents(std::move(done)); },
        [](const ApiResult &result) { return studentsApi::readStudents(result); }, this);
    // The server sends every student at once: one page, never a second.
    m_model->setPageSize(std::numeric_limits<int>::max());
    // Joins the nickname and the grade text with one space.
    m_model->setDescriber([](const Student &s) {
        return QStringLiteral("%1 %2").arg(s.nickname, StudentRowDelegate::gradeText(s.current_grade));
    });
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("studentsList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The model is set on the list before the delegate, and the delegate is parented to the list.
    // Its repaint hook relies on that parent being the item view.
    m_list->setModel(m_model);
    m_list->setItemDelegate(new StudentRowDelegate(m_list));
    // Clicks are taken from the viewport, where item coordinates live, so indexAt and visualRect
    // in eventFilter use the same coordinate space as the release point.
    m_list->viewport()->installEventFilter(this);
    // A drag scrolls the list; only a tap opens the row (or calls) under the pointer.
    new platform::DragScroller(m_list);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);
    // These connections are made before refresh, so the first answer is caught. An empty answer
    // replaces the list with the empty state.
    connect(m_model, &foundation::ui::PagedListModelBase::pageLoaded, this, [this] {
        if (m_model->rowCount() == 0)
            showEmptyState();
    });
    // A failed request only shows the message; the list stays as it was.
    connect(m_model, &foundation::ui::PagedListModelBase::pageFailed, this,
            [this](int, const QString &message) { foundation::hud::showError(message, this); });

    // A non-teacher gets the empty state and the request is never sent.
    if (!ui::signedInAsTeacher()) {
        showEmptyState();
        return;
    }
    // Without a network the list is left empty and no request is made; checkNetwork decides what
    // the user is told.
    if (!checkNetwork())
        return;
    // The only request of this screen; it is not repeated when the screen reappears.
    m_model->refresh();
}

bool MyStudentsScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only releases on the list's viewport are handled; m_list is null until viewDidLoad has built
    // it.
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = m_list->indexAt(at);
        if (index.isValid()) {
            // The row's own visual rectangle is passed, so the button areas match what paintRow
            // drew for that row.
            switch (StudentRowDelegate::hitAt(m_list->visualRect(index), at)) {
            case StudentRowDelegate::Hit::Call:
                callClick(index.row());
                break;
            case StudentRowDelegate::Hit::Chat:
            case StudentRowDelegate::Hit::Row:
                talkClick(index.row());
                break;
            }
            // A release on a row is consumed here; one outside any row falls through to the base
            // filter.
            return true;
        }
    }
    return BaseScreen::eventFilter(watched, event);
}

void MyStudentsScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // The bar is shown again every time the screen appears, in case the previous screen hid it.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void MyStudentsScreen::showEmptyState()
{
    m_list->hide();
    // The empty-state widget is created only once. m_empty is a QPointer, so if that widget has
    // been destroyed it is made again.
    if (!m_empty)
        m_empty = ui::emptyState(QStringLiteral("暂无学生"), this);
}

void MyStudentsScreen::talkClick(int row)
{
    // Rows outside the model are ignored, which also covers a stale index after the model has
    // changed.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A signed-out user is sent to sign in instead of opening a chat.
    if (!foundation::model::SessionManager::checkLoginStatus()) {
        ui::pushByName(this, shell::screenNames::kSignIn);
        return;
    }
    const Student &s = m_model->row(row);
    ui::openChat(this, s.user_id,
                 studentsApi::chatExtension(s.avatar, s.avatar_new, 1, s.nickname, s.gender));
}

void MyStudentsScreen::callClick(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Dials the student's primary mobile number; the same bounds rule as talkClick applies.
    ui::dial(m_model->row(row).pri_mobile, this);
}

void MyStudentsScreen::backToBeforeView()
{
    platform::reportEvent("wodexueshengliebiao_fanhuiwode", "我的学生列表_返回我的");
    // Going back returns to the root screen rather than just the previous one.
    backToRootVC();
}

// A preview registration: signs in a demo user and pushes this screen on top of a plain view
// controller.
KW_REGISTER_SCREEN("MyStudentsScreen", "the demo teacher's students",
                   [](platform::ScreenStage &stage) {
                       ui::previewSignIn(stage);
                       stage.push(new MyStudentsScreen, {new platform::ViewController});
                       stage.settle(300);
                   })

}  // namespace students
