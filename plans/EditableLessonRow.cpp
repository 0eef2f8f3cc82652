/*
 * A fixed-height row for one lesson while the plan is edited: a badge with the lesson's number,
 * its title or a grey placeholder, and edit, up, down and delete buttons. The row connects none of
 * its buttons; its owner reaches them through the accessors and wires them. Its look is set once
 * from index and hasContent, so a moved or edited lesson needs a new row.
 */
#include "plans/EditableLessonRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

EditableLessonRow::EditableLessonRow(int index, const QString &title, bool hasContent, QWidget *parent)
    : QWidget(parent),
      m_hasContent(hasContent),
      m_badge(new QLabel(QStringLiteral("第%1讲").arg(index + 1))),
      m_title(kit::label(hasContent ? title : QStringLiteral("请编辑内容"),
                         hasContent ? kit::TextRole::Body : kit::TextRole::Secondary)),
      m_edit(kit::iconButton(QStringLiteral("edit_teachPlan_btn@3x.png"), QStringLiteral("编辑本讲"), QSize(16, 16))),
      m_up(kit::button(QStringLiteral("↑"), kit::ButtonRole::Plain)),
      m_down(kit::button(QStringLiteral("↓"), kit::ButtonRole::Plain)),
      m_delete(kit::button(QStringLiteral("删除"), kit::ButtonRole::Destructive))
{
    setObjectName(QStringLiteral("editableLessonRow"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(style::kRowHeight);
    setStyleSheet(QStringLiteral("#editableLessonRow { background: %1; border-bottom: 1px solid %2; }")
                      .arg(QLatin1String(style::kWhite), QLatin1String(style::kSeparator)));
    m_badge->setObjectName(QStringLiteral("lessonBadge"));
    // A row without content gets the faint tag look on its badge as well as the grey title.
    kit::style(m_badge, hasContent ? kit::TextRole::Tag : kit::TextRole::TagFaint);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(40, 26);
    m_badge->setFont(style::systemFont(10, true));
    m_title->setFont(style::systemFont(14));
    m_edit->setText(QStringLiteral("✎"));
    m_up->setAccessibleName(QStringLiteral("上移"));
    m_down->setAccessibleName(QStringLiteral("下移"));
    for (QPushButton *b : {m_up, m_down})
        b->setFixedSize(28, 30);
    m_delete->setFixedSize(52, 30);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(10, 0, 10, 0);
    line->setSpacing(6);
    line->addWidget(m_badge);
    line->addWidget(m_title, 1);
    line->addWidget(m_edit);
    line->addWidget(m_up);
    line->addWidget(m_down);
    line->addWidget(m_delete);
}

QString EditableLessonRow::indexStr() const { return m_badge->text(); }
// This reads the label back, so a row without content returns "请编辑内容", not the title it was given.
QString EditableLessonRow::titleStr() const { return m_title->text(); }

}  // namespace plans
