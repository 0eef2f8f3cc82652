#include "orders/CustomCardPopup.h"
#include "foundation/ui/Kit.h"

#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"

#include <QLabel>
#include <QPushButton>

namespace orders {

namespace kit = foundation::ui::kit;

namespace style = foundation::style;

namespace {

constexpr int kSide = 40;
constexpr int kFirstRow = 60;
constexpr int kRowHeight = 20;
constexpr int kRowGap = 10;
constexpr int kValueLeft = 85;
const QColor kRuleColor = foundation::style::color(foundation::style::kRuleLight);

QLabel *plainLabel(const QString &text, int points, kit::TextRole role, QWidget *parent)
{
    QLabel *label = kit::label(text, role, parent);
    label->setFont(style::systemFont(points));
    return label;
}

}  // namespace

CustomCardPopup::CustomCardPopup(const QRect &frame, QWidget *parent)
    // The card's top leaves room for 300 points although it is 200 high, so it sits 50 points
    // above the screen's centre.
    : OrderPopupBase(frame, kCardHeight, (frame.height() - 300) / 2, QStringLiteral("定制卡"), 15,
                     foundation::style::color(foundation::style::kBlack), parent)
{
    QWidget *card = backview();
    card->setGeometry(kSide, card->y(), frame.width() - 2 * kSide, kCardHeight);
    backview()->setRadius(0);
    const int cardW = card->width();
    closeBtn()->hide();
    titleLabel()->setGeometry(0, 10, cardW, 20);
    titleLabel()->setAlignment(Qt::AlignCenter);

    auto *note = plainLabel(QStringLiteral("定制卡仅为有特殊需求的学生量身制作"), 13,
                            kit::TextRole::Secondary, card);
    note->setGeometry(0, 30, cardW, 20);
    note->setAlignment(Qt::AlignCenter);

    const QStringList captions{QStringLiteral("老师姓名："), QStringLiteral("联系电话："),
                               QStringLiteral("课程时长：")};
    QList<QLabel *> values;
    for (int i = 0; i < captions.size(); ++i) {
        const int top = kFirstRow + i * (kRowHeight + kRowGap);
        plainLabel(captions[i], 15, kit::TextRole::Body, card)->setGeometry(10, top, 80, kRowHeight);
        auto *value = plainLabel(QString(), 15, kit::TextRole::Body, card);
        value->setGeometry(kValueLeft, top, cardW - kValueLeft - 15, kRowHeight);
        values.append(value);
    }
    m_teacherNameLabel = values[0];
    m_teacherNameLabel->setObjectName(QStringLiteral("teacherNameLabel"));
    m_contactPhoneLabel = values[1];
    m_contactPhoneLabel->setObjectName(QStringLiteral("contactPhoneLabel"));
    m_subjectAddreeLabel = values[2];
    m_subjectAddreeLabel->setObjectName(QStringLiteral("subjectAddreeLabel"));

    const int ruleTop = kFirstRow + 3 * kRowHeight + 2 * kRowGap + 10;
    ruleAt(ruleTop, kRuleColor);
    m_nowContactBtn = new QPushButton(QStringLiteral("确定"), card);
    m_nowContactBtn->setObjectName(QStringLiteral("nowContactBtn"));
    kit::styleLook(m_nowContactBtn, kit::ButtonRole::Plain, 15);
    m_nowContactBtn->setGeometry(0, ruleTop + 1, cardW, kCardHeight - ruleTop - 1);
}

QString CustomCardPopup::hoursText(qint64 hours)
{
    return QStringLiteral("%1小时").arg(hours);
}

}  // namespace orders
