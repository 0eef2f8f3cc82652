/*
 * Shows teachers in a list view in one of two forms and turns taps into page openings or unfollow
 * requests. The model holds the rows; `setListArray` replaces them in a single reset. At paint
 * time the delegate reads each row and the list's two form flags through its `m_list` pointer.
 * `mouseReleaseEvent` hit-tests with the same static rect helpers the painter uses, so a changed
 * rect moves both the drawing and the tap target. `unfollowAction` runs one `ApiCall` at a time,
 * drops the matching row by id, then posts a notification. Two preview screens are registered, one
 * per form.
 */
#include "students/FollowedTeachersList.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/Codes.h"
#include "foundation/model/TeacherSummary.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/MapSearch.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewController.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QPainter>
#include <QVBoxLayout>

namespace students {

namespace style = foundation::style;
using foundation::net::ApiResult;

namespace {

// Matches an optional sign, then digits with an optional fraction or a dot followed by digits: "
// 38.04abc" gives 38.04, "-.5" gives -0.5, and "abc" or "." gives 0 because the pattern needs at
// least one digit.
double leadingDouble(const QString &text)
{
    // The leading number of the text, 0 when there is none.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

// Turns the stored object into text with `valueText`, then keeps its leading number, so a missing
// or non-numeric entry reads as 0.
double defaultsNumber(const char *key)
{
    return leadingDouble(platform::valueText(platform::UserDefaults::standard().objectForKey(
        QLatin1String(key))));
}

// Walks up the parent chain from the widget itself and returns the nearest ViewController, or
// nullptr when the list sits on no screen.
platform::ViewController *owningScreen(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *vc = qobject_cast<platform::ViewController *>(w))
            return vc;
    return nullptr;
}

}  // namespace

// ---- the model

void FollowedTeachersModel::setRows(const QList<FollowedTeacher> &rows)
{
    // A full reset makes attached views discard every index they held.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void FollowedTeachersModel::removeRowAt(int i)
{
    // An out-of-range index does nothing, so a stale row number is harmless.
    if (i < 0 || i >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), i, i);
    m_rows.removeAt(i);
    endRemoveRows();
}

int FollowedTeachersModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FollowedTeachersModel::data(const QModelIndex &index, int role) const
{
    // Only the display and accessible roles give a value, the nickname; the delegate reads the
    // rows itself for everything else.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_rows.at(index.row()).nickname;
    return {};
}

// ---- the row

FollowedTeacherRowDelegate::FollowedTeacherRowDelegate(const FollowedTeachersList *list, QObject *parent)
    : RowDelegate(parent), m_list(list), m_pictures(new ui::RowPictures(this))
{
    // A picture that finishes loading may belong to any visible row, so the whole viewport
    // repaints; `this` as context ends the connection with the delegate.
    connect(m_pictures, &ui::RowPictures::changed, this, [list] { list->viewport()->update(); });
}

QString FollowedTeacherRowDelegate::title(const FollowedTeacher &t)
{
    // Level "3" gives "金牌教师"; level "2" gives "优秀教师".
    return foundation::text::leadingInt(t.level) > 2 ? QStringLiteral("金牌教师") : QStringLiteral("优秀教师");
}

QString FollowedTeacherRowDelegate::description(const FollowedTeacher &t)
{
    // Unknown codes become empty strings, so level "2" with unknown grade and subject yields just
    // "(优秀教师)".
    const QString stage = foundation::codes::parseGradeFromSubjectCode(t.grade).value_or(QString());
    const QString subject = foundation::codes::returnObjectForSubjectWithCode(t.subject).value_or(QString());
    return QStringLiteral("%1%2(%3)").arg(stage, subject, title(t));
}

QString FollowedTeacherRowDelegate::yearsText(const FollowedTeacher &t)
{
    // The literal text "<null>" counts as no years, just like an empty value; "5" gives "5年".
    if (t.tech_range_id.isEmpty() || t.tech_range_id == QLatin1String("<null>"))
        return QString();
    return t.tech_range_id + QStringLiteral("年");
}

QString FollowedTeacherRowDelegate::conversationName(const FollowedTeacher &t)
{
    // With no years the nickname is still followed by the four blanks.
    return t.nickname + QStringLiteral("    ") + yearsText(t);
}

QString FollowedTeacherRowDelegate::distanceText(const FollowedTeacher &t)
{
    // Both positions come from leading numbers, so an absent coordinate is taken as 0; 1234 meters
    // prints as "1.2km".
    const double meters = platform::MapSearch::metersBetween(
        leadingDouble(t.latitude), leadingDouble(t.longitude), defaultsNumber("mylat"),
        defaultsNumber("mylon"));
    return QString::asprintf("%.1fkm", meters / 1000);
}

bool FollowedTeacherRowDelegate::showsUnreadMark(const FollowedTeacher &t)
{
    return foundation::text::leadingInt(t.badge) >= 1;
}

QRect FollowedTeacherRowDelegate::unfollowRect(const QRect &rect)
{
    // A 55×30 button 8 points in from the right edge and 25 down; for a row with left 0 and width
    // 375 (right 374) it starts at x 311.
    return QRect(rect.right() - 8 - 55, rect.top() + 25, 55, 30);
}

QRect FollowedTeacherRowDelegate::photoRect(const QRect &rect)
{
    // A 60×60 photo inset 10 points, which in the 80-point row leaves 10 below it.
    return QRect(rect.left() + 10, rect.top() + 10, 60, 60);
}

QRect FollowedTeacherRowDelegate::distanceRect(const QRect &rect)
{
    // Ends 5 points before a separator that itself stands 5 points before the unfollow button;
    // with the 375-wide row above, separator 306 and label x 226 to 300, placed 16 high against
    // the photo's bottom.
    const int separatorX = unfollowRect(rect).left() - 5;
    return QRect(separatorX - 5 - 75, photoRect(rect).bottom() - 16, 75, 16);
}

QList<FollowedTeacherRowDelegate::Mark> FollowedTeacherRowDelegate::marks(const FollowedTeacher &t,
                                                                          const QRect &rect)
{
    // A picture's own size in points; a missing one keeps the place it would take.
    const auto sizeOf = [](const QString &name, QSize missing) {
        const QPixmap picture = foundation::images::imageNamed(name);
        return picture.isNull() ? missing : (picture.deviceIndependentSize().toSize());
    };
    QList<Mark> out;
    // Only the exact text "1" marks a teacher as hot.
    if (t.hot == QLatin1String("1")) {
        const QString hot = QStringLiteral("hot.png");
        const QSize size = sizeOf(hot, QSize(20, 12));
        out.append({hot, QRect(rect.left() + 60 - size.width(), rect.top() + 8, size.width(), size.height())});
    }
    // The distance text is right-aligned in its label; the mark stands 10 points left of it.
    const QRect distance = distanceRect(rect);
    // Measured with the same 13-point font the painter uses for the distance, so the mark lands
    // exactly 10 points left of the drawn text.
    const int textWidth = QFontMetrics(style::systemFont(13)).horizontalAdvance(distanceText(t));
    // Centred in the 16-high label: (16 − 11) / 2 = 2 points down.
    out.append({QStringLiteral("laoshi_list_location.png"),
                QRect(distance.left() + distance.width() - textWidth - 10,
                      distance.top() + (distance.height() - 11) / 2, 8, 11)});
    return out;
}

void FollowedTeacherRowDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // Rows are taken from the list's model, so the delegate assumes its index is in range.
    const FollowedTeacher &t = m_list->teachers()->row(index.row());
    // Rows wider than 320 use the larger font of each pair below.
    const bool large = rect.width() > 320;
    const QRect photo = photoRect(rect);
    const int left = photo.right() + 6;
    const bool conversations = m_list->isConversationsForm();
    const QRect unfollow = unfollowRect(rect);
    const int separatorX = unfollow.left() - 5;
    // A 50-wide column left of the distance; in the conversations form it only sets where the name
    // stops.
    const QRect comments(separatorX - 5 - 50, photo.top(), 50, 20);
    const QRect distance = distanceRect(rect);

    if (conversations) {
        QString picture;
        // A placeholder is picked only when there is no avatar address; other roles, or a teacher
        // whose gender is neither "M" nor "F", end up with "laoshi.png".
        if (t.otherAvatar_new.isEmpty()) {
            const bool teacher = t.role == QLatin1String("2");
            const bool student = t.role == QLatin1String("1");
            if (student)
                picture = foundation::images::studentPicture(t.gender);
            else if (teacher && t.gender == QLatin1String("M"))
                picture = QStringLiteral("laoshi.png");
            else if (teacher && t.gender == QLatin1String("F"))
                picture = QStringLiteral("laoshi2.png");
        }
        // The conversations form draws a square photo, while the followed form draws a circle.
        painter->drawPixmap(photo, m_pictures->square(t.otherAvatar_new,
                                                      picture.isEmpty() ? QStringLiteral("laoshi.png") : picture, 60));
        // When `subjectIsNull` is set, the row shows only its photo: no badge, name or texts.
        if (t.subjectIsNull)
            return;
        // An 18-point disc over the photo's upper right corner, showing the badge text unchanged.
        if (showsUnreadMark(t)) {
            const QRect badge(photo.right() - 14, photo.top() - 4, 18, 18);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setBrush(style::warning());
            painter->setPen(Qt::NoPen);
            painter->drawEllipse(badge);
            painter->setPen(style::white());
            painter->setFont(style::systemFont(10));
            painter->drawText(badge, Qt::AlignCenter, t.badge);
        }
    } else {
        // A female placeholder is used for either "F" or "女".
        QString placeholder = QStringLiteral("laoshi.png");
        if (t.gender == QLatin1String("F") || t.gender == QStringLiteral("女"))
            placeholder = QStringLiteral("laoshi2.png");
        painter->drawPixmap(photo, m_pictures->circle(t.avatar_new, placeholder, 60));
    }

    painter->setPen(style::text());
    painter->setFont(style::systemFont(large ? 18 : 16));
    const QString name = conversations ? conversationName(t) : t.nickname;
    // The followed form gives the name a fixed 90 points, and the years text then starts at left +
    // 90.
    const int nameWidth = conversations ? comments.left() - left : 90;
    painter->drawText(QRect(left, photo.top(), nameWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(name, painter->font(), nameWidth));
    painter->setPen(style::green());
    painter->setFont(style::systemFont(large ? 13 : 12));
    painter->drawText(QRect(left, photo.top() + 20, 65, 15), Qt::AlignLeft | Qt::AlignVCenter, t.famous_tag);
    painter->setPen(style::muted());
    painter->setFont(style::systemFont(large ? 13 : 11));
    // The description runs up to the distance label and is elided to fit.
    painter->drawText(QRect(left, photo.bottom() - 16, distance.left() - left, 16),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      elided(description(t), painter->font(), distance.left() - left));
    // The conversations form stops here: no years, comment count, distance, marks or unfollow
    // button.
    if (conversations)
        return;

    painter->setFont(style::systemFont(13));
    painter->drawText(QRect(left + 90, photo.top(), comments.left() - left - 90, 20),
                      Qt::AlignLeft | Qt::AlignVCenter, yearsText(t));
    painter->setFont(style::systemFont(large ? 14 : 13));
    painter->drawText(comments, Qt::AlignRight | Qt::AlignVCenter, t.comments + QStringLiteral("评"));
    painter->setFont(style::systemFont(13));
    painter->drawText(distance, Qt::AlignRight | Qt::AlignVCenter, distanceText(t));
    // Marks whose picture is missing are skipped, leaving their space empty.
    for (const Mark &mark : marks(t, rect)) {
        const QPixmap picture = foundation::images::imageNamed(mark.picture);
        if (!picture.isNull())
            painter->drawPixmap(mark.rect, picture);
    }
    // The separator and button appear only in the followed form without the conversations form,
    // exactly where a tap unfollows.
    if (m_list->showsUnfollow()) {
        painter->fillRect(QRect(separatorX, rect.top() + 10, 1, 60), style::separator());
        painter->setFont(style::systemFont(12));
        painter->setPen(style::muted());
        painter->drawText(unfollow, Qt::AlignCenter, QStringLiteral("取消关注"));
    }
}

// ---- the list

FollowedTeachersList::FollowedTeachersList(QWidget *parent)
    : QListView(parent), m_model(new FollowedTeachersModel(this))
{
    setObjectName(QStringLiteral("followedTeachersList"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setModel(m_model);
    // The delegate gets the list both as the owner it reads from and as its parent.
    setItemDelegate(new FollowedTeacherRowDelegate(this, this));
}

void FollowedTeachersList::setListArray(const QList<FollowedTeacher> &teachers)
{
    m_model->setRows(teachers);
}

void FollowedTeachersList::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first; hit-testing then uses the release position.
    QListView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    const QRect rect = visualRect(index);
    // In the conversations form a photo tap opens the page even when the followed form is off, and
    // the signal is emitted after the push.
    if (m_isConversations && FollowedTeacherRowDelegate::photoRect(rect).contains(at)) {
        openTeacherPage(index.row());
        emit photoOpened(index.row());
        return;
    }
    // A row tap opens the page in the followed form, also when the conversations form (which
    // decides how the row looks) is set too.
    if (!m_isFollowed)
        return;
    // Hit-tests the same rect the painter draws "取消关注" in, and only when it is drawn.
    if (showsUnfollow() && FollowedTeacherRowDelegate::unfollowRect(rect).contains(at)) {
        unfollowAction(index.row());
        return;
    }
    // Logged only for row taps that open the page, not for photo taps.
    platform::Analytics::shared().event(QStringLiteral("message_guanzhu_clickitem"));
    openTeacherPage(index.row());
}

void FollowedTeachersList::openTeacherPage(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const FollowedTeacher &t = m_model->row(row);
    // Only these fields are copied into a new summary; the page receives it only if it implements
    // `TeacherPageInputs`.
    auto teacher = std::make_shared<foundation::model::TeacherSummary>();
    teacher->user_id = t.user_id;
    teacher->subject = t.subject;
    teacher->grade = t.grade;
    teacher->gender = t.gender;
    teacher->level = t.level;
    teacher->avatar = t.avatar;
    teacher->avatar_new = t.avatar_new;
    ui::pushByName(owningScreen(this), shell::screenNames::kTeacherPage,
                   [teacher](platform::ViewController *page) {
                       if (auto *inputs = dynamic_cast<shell::TeacherPageInputs *>(page))
                           inputs->setTeacherModel(teacher);
                   });
}

void FollowedTeachersList::unfollowAction(int row)
{
    // Further taps are ignored while an unfollow is pending in `m_unfollow`.
    if (row < 0 || row >= m_model->rowCount() || m_unfollow.isPending())
        return;
    platform::Analytics::shared().event(QStringLiteral("message_guanzhu_cancel"));
    const QString teacherId = m_model->row(row).user_id;
    // The callback does nothing when the list has been destroyed before the answer arrives.
    QPointer<FollowedTeachersList> self(this);
    m_unfollow = studentsApi::unfollow(teacherId, [self, teacherId, row](const ApiResult &result) {
        if (!self)
            return;
        if (!studentsApi::unfollowSucceeded(result)) {
            // Shows the answer's message, with "取消关注失败！" as its fallback, or the fallback alone
            // when nothing was answered.
            foundation::hud::showMessage(result.answered() ? result.message(QStringLiteral("取消关注失败！"))
                                                           : QStringLiteral("取消关注失败！"),
                                         self);
            return;
        }
        foundation::hud::showSuccess(QStringLiteral("取消关注成功!"), self);
        // The row of that teacher goes (found by id: the rows may have changed meanwhile).
        for (int i = 0; i < self->m_model->rowCount(); ++i) {
            if (self->m_model->row(i).user_id == teacherId) {
                self->m_model->removeRowAt(i);
                break;
            }
        }
        // Posts the row index from the tap, even when the id search removed a row at another
        // position.
        platform::NotificationCenter::defaultCenter().post(
            foundation::notificationNames::kUnfollowed, row);
    });
}

namespace {

// Three teachers at levels 2 to 4, so the first is "优秀教师" and the others "金牌教师". Badges run 0 to
// 2, so the first shows no unread mark, and only the first is hot. Each sits 0.02 degrees further
// east than the one before.
QList<FollowedTeacher> previewTeachers()
{
    const char *names[] = {"王老师", "李老师", "赵老师"};
    QList<FollowedTeacher> out;
    for (int i = 0; i < 3; ++i) {
        FollowedTeacher t = FollowedTeacher::fromRecord(
            {{QStringLiteral("user_id"), QString::number(10050 + i)},
             {QStringLiteral("nickname"), QString::fromUtf8(names[i])},
             {QStringLiteral("subject"), i == 1 ? QStringLiteral("YY") : QStringLiteral("SX")},
             {QStringLiteral("grade"), i == 2 ? QStringLiteral("300303") : QStringLiteral("200102")},
             {QStringLiteral("level"), QString::number(2 + i)},
             {QStringLiteral("gender"), i == 1 ? QStringLiteral("F") : QStringLiteral("M")},
             {QStringLiteral("tech_range_id"), QString::number(3 + i * 2)},
             {QStringLiteral("famous_tag"), QStringLiteral("名师")},
             {QStringLiteral("comments"), QString::number(12 * (i + 1))},
             {QStringLiteral("hot"), i == 0 ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("badge"), QString::number(i)},
             {QStringLiteral("latitude"), QStringLiteral("38.04")},
             {QStringLiteral("longitude"), QString::number(114.51 + i * 0.02)}});
        out.append(t);
    }
    return out;
}

// A screen holding the list, as an owner would.
class FollowedTeachersPreview final : public platform::ViewController
{
public:
    // Exactly one form is set: followed, or conversations.
    explicit FollowedTeachersPreview(bool conversations)
    {
        setTitle(conversations ? QStringLiteral("消息") : QStringLiteral("关注的老师"));
        auto *list = new FollowedTeachersList(this);
        list->setIsFollowed(!conversations);
        list->setIsConversationsForm(conversations);
        list->setListArray(previewTeachers());
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(list);
    }
};

}  // namespace

// Stores a user position before pushing, so the distances are computed from it.
KW_REGISTER_SCREEN("FollowedTeachersList", "teachers the user follows, with unfollow and distance",
                   [](platform::ScreenStage &stage) {
                       platform::UserDefaults::standard().setObject(
                           QStringLiteral("38.05"), foundation::defaultsKeys::kLatitude);
                       platform::UserDefaults::standard().setObject(
                           QStringLiteral("114.50"), foundation::defaultsKeys::kLongitude);
                       stage.push(new FollowedTeachersPreview(false));
                       stage.settle(100);
                   })
KW_REGISTER_SCREEN("FollowedTeachersList.conversations", "the same list in its conversations form",
                   [](platform::ScreenStage &stage) {
                       // This preview stores no position of its own; the conversations form shows
                       // no distance anyway.
                       stage.push(new FollowedTeachersPreview(true));
                       stage.settle(100);
                   })

}  // namespace students
