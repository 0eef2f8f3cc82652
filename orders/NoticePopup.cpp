#include "orders/NoticePopup.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "shell/ScreenFactory.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>

namespace orders {

namespace {

const QColor kRuleGrey = foundation::style::color(foundation::style::kRuleGrey);

// A centred text that breaks lines at any character and shows only the whole lines its
// height holds, centred vertically as a group.
class CentredWrapLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QTextLayout layout(text(), font());
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            if (y + line.height() > height() + 0.5) {
                line.setPosition(QPointF(0, -1e6));  // does not fit: not shown
                continue;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        QPainter p(this);
        p.setPen(m_color);
        layout.draw(&p, QPointF(0, (height() - y) / 2));
    }

public:
    QColor m_color = foundation::style::secondary();
};

}  // namespace

NoticePopup::NoticePopup(const QRect &frame, QWidget *parent)
    : OrderPopupBase(frame, kCardHeight, (frame.height() - kCardHeight) / 2,
                     QStringLiteral("温馨提示"), 15, foundation::style::color(foundation::style::kBlack), parent)
{
    QWidget *card = backview();
    const int cardW = card->width();
    ruleAt(40, kRuleGrey);

    m_smallImage = new QLabel(card);
    m_smallImage->setObjectName(QStringLiteral("smallImage"));
    m_smallImage->setGeometry((cardW - 100) / 2, 60, 100, 100);
    m_smallImage->setScaledContents(true);

    // Wraps at any character; what the 60 points cannot hold is cut off.
    m_descriptionLabel = new CentredWrapLabel(card);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setGeometry(10, 170, cardW - 20, 60);
    m_descriptionLabel->setFont(foundation::style::systemFont(15));
    m_descriptionLabel->setAlignment(Qt::AlignCenter);

    ruleAt(230, kRuleGrey);
    m_understoodBtn = new QPushButton(QStringLiteral("知道了"), card);
    m_understoodBtn->setObjectName(QStringLiteral("understoodBtn"));
    m_understoodBtn->setAccessibleName(m_understoodBtn->text());
    m_understoodBtn->setGeometry(10, 230, cardW - 20, 40);
    m_understoodBtn->setFont(foundation::style::systemFont(15));
    m_understoodBtn->setCursor(Qt::PointingHandCursor);
    m_understoodBtn->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
            .arg(foundation::style::kSecondary));
    connect(m_understoodBtn, &QPushButton::clicked, this,
            [this] { emit answered(shell::OrderAnswer::Accepted, QString()); });
    connect(closeBtn(), &QPushButton::clicked, this,
            [this] { emit answered(shell::OrderAnswer::Closed, QString()); });
    closeBtn()->raise();
}

void NoticePopup::setPicture(const QString &placeholder)
{
    m_smallImage->setPixmap(foundation::images::imageNamed(placeholder));
}

void NoticePopup::setDescription(const QString &text) { m_descriptionLabel->setText(text); }

// The arguments: "text" (or "msg", a server notice's text), "picture" (the placeholder picture;
// "老师列表空@3x.png" when none is named) and "arra" (the orders a missed-orders prompt stands
// for).
KW_REGISTER_VIEW("WarmPromptView", [](const QVariantMap &fields) -> QWidget * {
    auto *prompt = new NoticePopup(OrderPopupBase::screenBounds());
    prompt->setBackgroundColor(OrderPopupBase::overlayColor());
    const QString picture = fields.value(QStringLiteral("picture")).toString();
    prompt->setPicture(picture.isEmpty() ? QStringLiteral("老师列表空@3x.png") : picture);
    prompt->setDescription(fields.contains(QStringLiteral("text"))
                               ? fields.value(QStringLiteral("text")).toString()
                               : fields.value(QStringLiteral("msg")).toString());
    prompt->setArra(fields.value(QStringLiteral("arra")).toList());
    return prompt;
})

}  // namespace orders
