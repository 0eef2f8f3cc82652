/*
 * Builds the custom-card popup on the order-popup base, which supplies the card, its head and a
 * column layout. The constructor narrows the card and squares its corners, hides the close button,
 * then fills the column in order: a centred note, three caption/value rows, a rule and an
 * expanding "确定" button. The value labels start empty; the creator fills them through the
 * accessors, using hoursText for the course length.
 */
#include "orders/CustomCardPopup.h"
#include "foundation/ui/Kit.h"

#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QPushButton>

namespace orders {

namespace kit = foundation::ui::kit;

namespace style = foundation::style;

namespace {

constexpr int kSide = 40;
const QColor kRuleColor = foundation::style::color(foundation::style::kRuleLight);

}  // namespace

CustomCardPopup::CustomCardPopup(const QRect &frame, QWidget *parent)
    // The card's top leaves room for 300 points although it is 200 high, so it sits 50 points
    // above the screen's centre.
    : OrderPopupBase(frame, kCardHeight, (frame.height() - 300) / 2, QStringLiteral("定制卡"), 15,
                     foundation::style::color(foundation::style::kBlack), parent)
{
    // The base has already set the card's height and vertical place, so only x and width change
    // here. On a 375-point-wide screen the card is 295 wide at x 40.
    QWidget *card = backview();
    // Narrower than the other order cards: 40 points from either side.
    card->setGeometry(kSide, card->y(), frame.width() - 2 * kSide, kCardHeight);
    backview()->setRadius(0);
    closeBtn()->hide();
    setHeadHeight(30);
    head()->setContentsMargins(0, 10, 0, 0);
    titleLabel()->setAlignment(Qt::AlignCenter);

    auto *note = kit::label(QStringLiteral("定制卡仅为有特殊需求的学生量身制作"),
                            kit::TextRole::Secondary, card);
    note->setFont(style::systemFont(13));
    note->setFixedHeight(kDetailRow);
    note->setAlignment(Qt::AlignCenter);
    column()->addWidget(note);

    QGridLayout *rows = addDetailRows(10, 15);
    const QStringList captions{QStringLiteral("学生姓名："), QStringLiteral("联系电话："),
                               QStringLiteral("课程时长：")};
    QList<QLabel *> values;
    // Each row puts the caption in column 0 and an empty label in column 1. The labels are kept in
    // order, so values[0..2] match the three captions.
    for (int i = 0; i < captions.size(); ++i) {
        rows->addWidget(detailLabel(captions[i], style::kBodyPoints), i, 0);
        auto *value = detailLabel(QString(), style::kBodyPoints);
        rows->addWidget(value, i, 1);
        values.append(value);
    }
    column()->addSpacing(10);
    m_studentNameLabel = values[0];
    m_studentNameLabel->setObjectName(QStringLiteral("studentNameLabel"));
    m_contactPhoneLabel = values[1];
    m_contactPhoneLabel->setObjectName(QStringLiteral("contactPhoneLabel"));
    m_subjectAddreeLabel = values[2];
    m_subjectAddreeLabel->setObjectName(QStringLiteral("subjectAddreeLabel"));

    addRule(kRuleColor);
    // The answer fills the rest of the card under the rule.
    m_nowContactBtn = new QPushButton(QStringLiteral("确定"), card);
    m_nowContactBtn->setObjectName(QStringLiteral("nowContactBtn"));
    kit::styleLook(m_nowContactBtn, kit::ButtonRole::Plain, 15);
    m_nowContactBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column()->addWidget(m_nowContactBtn, 1);
}

QString CustomCardPopup::hoursText(qint64 hours)
{
    // For example, hoursText(3) gives "3小时".
    return QStringLiteral("%1小时").arg(hours);
}

}  // namespace orders
