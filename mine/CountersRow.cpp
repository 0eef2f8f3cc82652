/*
 * Builds a fixed-height white row of three centred value labels over muted captions. A grid holds
 * the value and caption pairs in the even columns and a vertical separator in each odd column
 * between them. The value labels start empty; their text is set through the accessors.
 */
#include "mine/CountersRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QGridLayout>
#include <QLabel>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

// The label starts with no text; its 20-point size sets it apart from the smaller caption under
// it.
QLabel *value(QWidget *parent)
{
    auto *l = kit::label(QString(), kit::TextRole::Body, parent);
    l->setFont(style::systemFont(20));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = kit::label(text, kit::TextRole::Muted, parent);
    l->setFont(style::systemFont(style::kCaptionPoints));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

CountersRow::CountersRow(QWidget *parent)
    : QWidget(parent), m_classTimes(value(this)), m_money(value(this)), m_judge(value(this))
{
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::white());
    setPalette(pal);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 20, 0, 15);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(5);
    const QList<QLabel *> values = {m_classTimes, m_money, m_judge};
    const QStringList captions = {QStringLiteral("累计上课(次)"), QStringLiteral("累计收入(元)"),
                                  QStringLiteral("评分")};
    // Columns 0, 2 and 4 hold the pairs and share the width equally through stretch 1. Columns 1
    // and 3 have no stretch and hold a separator spanning both rows, so `i < 2` gives exactly two
    // separators.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(values[i], 0, i * 2);
        grid->addWidget(caption(captions[i], this), 1, i * 2);
        grid->setColumnStretch(i * 2, 1);
        if (i < 2) {
            auto *line = kit::separator(Qt::Vertical, this);
            grid->addWidget(line, 0, i * 2 + 1, 2, 1);
        }
    }
    grid->setContentsMargins(0, 20, 0, 15);
}

}  // namespace mine
