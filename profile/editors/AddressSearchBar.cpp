/*
 * A fixed-height bar holding the chooser's two address fields, both built by one helper so they
 * share height, margins, font and boxed style.
 */
#include "profile/editors/AddressSearchBar.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace profile {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {

QLineEdit *field(const QString &placeholder, int tag, QWidget *parent)
{
    auto *f = new QLineEdit(parent);
    f->setPlaceholderText(placeholder);
    // The placeholder doubles as the accessible name.
    f->setAccessibleName(placeholder);
    f->setClearButtonEnabled(true);
    f->setFixedHeight(50);
    f->setTextMargins(10, 0, 0, 0);
    f->setFont(style::systemFont(style::kBodyPoints));
    f->setProperty("tag", tag);
    kit::style(f, kit::FieldRole::Boxed);
    return f;
}

}  // namespace

AddressSearchBar::AddressSearchBar(QWidget *parent)
    : QWidget(parent),
      m_place(field(QStringLiteral("请输入小区或街道大厦名称"), 1, this)),
      m_detail(field(QStringLiteral("请输入详细地址：如楼栋门牌号等"), 2, this))
{
    // The 120 leaves 8 for the stretch: an 8 top margin, two 50-high fields and a 4 gap make 112.
    setFixedHeight(120);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_place);
    column->addWidget(m_detail);
    column->addStretch(1);
}

}  // namespace profile
