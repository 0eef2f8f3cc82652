/*
 * A list row that is itself the tap target: a bullet, the content's name, an optional "已选择过" tag
 * under the name, and a tick glyph. Every child label ignores mouse events, so a tap anywhere
 * lands on the button. The tick and m_selected are fixed when the row is built and the row never
 * toggles itself, so a changed tick needs a new row.
 */
#include "plans/CourseContentRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

CourseContentRow::CourseContentRow(const QString &name, bool usedElsewhere, bool selected, QWidget *parent)
    : QPushButton(parent), m_title(kit::label(name, kit::TextRole::Body)), m_selected(selected)
{
    setObjectName(QStringLiteral("courseContentRow"));
    kit::styleLook(this, kit::ButtonRole::ListRow, style::kBodyPoints);
    setAccessibleName(name);
    setFixedHeight(style::kRowHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 40, 0);
    row->setSpacing(5);
    auto *dot = kit::label(QStringLiteral("•"), kit::TextRole::Accent);
    dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(dot);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setFont(style::systemFont(15));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_title, 0, Qt::AlignLeft);
    // m_tag is created only here; otherwise it stays null and subTitleLabel returns null.
    if (usedElsewhere) {
        m_tag = kit::label(QStringLiteral("已选择过"), kit::TextRole::Tag);
        m_tag->setObjectName(QStringLiteral("usedTag"));
        m_tag->setAlignment(Qt::AlignCenter);
        m_tag->setFixedWidth(56);
        m_tag->setFont(style::systemFont(11));
        m_tag->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(m_tag, 0, Qt::AlignLeft);
    }
    row->addLayout(texts, 1);
    // A ticked content shows ☑ in the accent role, an unticked one ☐ in the secondary role.
    auto *check = kit::label(selected ? QStringLiteral("☑") : QStringLiteral("☐"),
                             selected ? kit::TextRole::Accent : kit::TextRole::Secondary);
    check->setObjectName(QStringLiteral("checkBtn"));
    check->setFont(style::systemFont(22));
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(check);
}

}  // namespace plans
