/*
 * Draws one lesson of a plan as a head button with a "第N讲" badge and the lesson's title, plus,
 * when isExpandable holds, a toggle and a hidden column of content rows. A tap on the head or the
 * toggle flips setExpanded, which shows or hides the column and animates the toggle's arrow
 * through turnArrow. Each content row reports its position through contentTapped. A lesson with no
 * contents shows "请编辑内容" with a faint badge instead of its title.
 */
#include "plans/LessonRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"
#include "platform/ui/UiClock.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QTransform>
#include <QVBoxLayout>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

// Length of the arrow's half turn in milliseconds.
constexpr int kTurnMs = 200;

QLabel *badge(const QString &text, bool filled)
{
    auto *b = kit::label(text, filled ? kit::TextRole::Tag : kit::TextRole::TagFaint);
    b->setObjectName(QStringLiteral("lessonBadge"));
    b->setAlignment(Qt::AlignCenter);
    b->setFixedSize(40, 26);
    b->setFont(style::systemFont(10, true));
    return b;
}

}  // namespace

// The whole row is a button. Its labels ignore the mouse so that a tap anywhere reaches it, and
// the 50-point left margin indents it under the lesson's head.
LessonContentRow::LessonContentRow(const QString &title, QWidget *parent)
    : QPushButton(parent), m_title(kit::label(title, kit::TextRole::Secondary))
{
    setObjectName(QStringLiteral("lessonContentRow"));
    kit::styleLook(this, kit::ButtonRole::ListRow, style::kBodyPoints);
    setAccessibleName(title);
    setFixedHeight(style::kRowHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(50, 0, style::kMargin, 0);
    row->setSpacing(10);
    auto *dot = kit::label(QStringLiteral("•"), kit::TextRole::Accent);
    m_title->setObjectName(QStringLiteral("titleStringLabel"));
    m_title->setFont(style::systemFont(15));
    for (QLabel *l : {dot, m_title}) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(l, l == m_title ? 1 : 0);
    }
    row->addWidget(kit::rowArrow(), 0, Qt::AlignVCenter);
}

// The badge counts from one: index 2 shows "第3讲".
LessonRow::LessonRow(int index, const QString &title, const QStringList &contents, QWidget *parent)
    : QWidget(parent),
      m_contents(contents),
      m_badge(badge(QStringLiteral("第%1讲").arg(index + 1), !contents.isEmpty())),
      m_title(kit::label(contents.isEmpty() ? QStringLiteral("请编辑内容") : title,
                         contents.isEmpty() ? kit::TextRole::Secondary : kit::TextRole::Body))
{
    setObjectName(QStringLiteral("lessonRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The whole head is the lesson's button: a tap on its title opens it as the toggle does.
    m_head = new QPushButton;
    m_head->setObjectName(QStringLiteral("lessonHead"));
    m_head->setAccessibleName(m_title->text());
    m_head->setFixedHeight(style::kRowHeight);
    m_head->setFocusPolicy(Qt::NoFocus);
    m_head->setStyleSheet(QStringLiteral("#lessonHead { background: %1; border: none;"
                                         " border-bottom: 1px solid %2; }")
                              .arg(QLatin1String(style::kWhite), QLatin1String(style::kSeparator)));
    auto *head = m_head;
    auto *line = new QHBoxLayout(head);
    line->setContentsMargins(10, 0, style::kMargin, 0);
    line->setSpacing(10);
    line->addWidget(m_badge);
    m_title->setObjectName(QStringLiteral("lessonTitle"));
    m_title->setFont(style::systemFont(14));
    // The labels ignore the mouse so that a tap on the badge or title reaches the head button.
    for (QLabel *l : {m_badge, m_title})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(m_title, 1);
    // The toggle, arrow and content column exist only for expandable rows; otherwise they stay
    // null, and setExpanded returns early through the same test.
    if (isExpandable()) {
        connect(m_head, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
        m_toggle = kit::iconButton(QStringLiteral("expandableImage.png"), QStringLiteral("展开"), QSize(24, 24));
        m_toggle->setObjectName(QStringLiteral("lessonToggle"));
        // The unrotated image is kept so that each frame turns the original and never a frame that
        // was already turned.
        m_arrow = platform::Images::named(QStringLiteral("expandableImage.png"));
        connect(m_toggle, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
        line->addWidget(m_toggle);
        m_sub = new QWidget;
        auto *sub = new QVBoxLayout(m_sub);
        sub->setContentsMargins(0, 0, 0, 0);
        sub->setSpacing(0);
        for (int k = 0; k < m_contents.size(); ++k) {
            auto *r = new LessonContentRow(m_contents.at(k));
            // Each row reports its position in the contents list.
            connect(r, &QPushButton::clicked, this, [this, k] { emit contentTapped(k); });
            sub->addWidget(r);
            m_rows.append(r);
        }
        m_sub->hide();
    }
    column->addWidget(head);
    if (m_sub)
        column->addWidget(m_sub);
}

void LessonRow::setExpanded(bool expanded)
{
    // Asking for the current state does nothing, so no animation restarts.
    if (!isExpandable() || expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_sub->setVisible(expanded);
    m_toggle->setAccessibleName(expanded ? QStringLiteral("收起") : QStringLiteral("展开"));
    // The arrow turns half a turn while the lesson opens, and back while it closes.
    QPointer<LessonRow> self(this);
    // Starts from the current angle, so reversing halfway turns back from where the arrow is. The
    // guarded pointer stops frames from touching a row that has been deleted.
    platform::Animation::run(this, kTurnMs, m_arrowAngle, expanded ? 180 : 0, [self](double angle) {
        if (self)
            self->turnArrow(angle);
    }, {});
}

void LessonRow::turnArrow(double degrees)
{
    m_arrowAngle = degrees;
    QTransform turn;
    turn.rotate(degrees);
    // Smooth filtering keeps the turned icon's edges soft. The source's pixel ratio is set on the
    // result so it is drawn at the source's scale.
    QPixmap turned = m_arrow.transformed(turn, Qt::SmoothTransformation);
    turned.setDevicePixelRatio(m_arrow.devicePixelRatio());
    m_toggle->setIcon(QIcon(turned));
}

QString LessonRow::indexStr() const { return m_badge->text(); }
QString LessonRow::titleStr() const { return m_title->text(); }

}  // namespace plans
