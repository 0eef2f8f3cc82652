/*
 * Builds the "温馨提示" prompt on the OrderPopupBase card. The base's column holds a rule, a 100-point
 * picture, a 60-point text block, another rule, and a wide "知道了" button. Both buttons end in
 * answered() with an empty string: "知道了" with Accepted, and the close button with Closed. The
 * factory entry "WarmPromptView" builds the prompt from a field map through
 * ordersApi::noticeFieldsFrom. It sets the screen's bounds and the base's overlay colour.
 */
#include "orders/NoticePopup.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "orders/OrdersApi.h"
#include "platform/core/TextCut.h"
#include "shell/ScreenFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;

namespace {

// Read once, when the file's statics are set up, from the style table.
const QColor kRuleGrey = foundation::style::color(foundation::style::kRuleGrey);

// A centred text that breaks lines at any character and shows only the whole lines its
// height holds, centred vertically as a group.
class CentredWrapLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Lays the text out again on every paint, placing lines top down while each still ends within
    // the height. A half-point overrun is tolerated.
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
                // Moved far above the label so that draw shows nothing of it. continue skips the y
                // step, so y still ends at the height of the shown lines.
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
    addRule(kRuleGrey);
    column()->addSpacing(19);

    m_smallImage = new QLabel(card);
    m_smallImage->setObjectName(QStringLiteral("smallImage"));
    m_smallImage->setFixedSize(100, 100);
    m_smallImage->setScaledContents(true);
    column()->addWidget(m_smallImage, 0, Qt::AlignHCenter);
    column()->addSpacing(10);

    // Wraps at any character; what the 60 points cannot hold is cut off.
    m_descriptionLabel = new CentredWrapLabel(card);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setFixedHeight(60);
    m_descriptionLabel->setFont(foundation::style::systemFont(15));
    m_descriptionLabel->setAlignment(Qt::AlignCenter);
    auto *description = new QHBoxLayout;
    description->setContentsMargins(10, 0, 10, 0);
    description->addWidget(m_descriptionLabel);
    column()->addLayout(description);
    // The stretch takes the spare height, so the lower rule and "知道了" sit at the card's bottom.
    column()->addStretch(1);

    addRule(kRuleGrey);
    m_understoodBtn = addWideAnswer(QStringLiteral("知道了"), kit::ButtonRole::PopupLeft,
                                    QStringLiteral("understoodBtn"), 39);
    connect(m_understoodBtn, &QPushButton::clicked, this,
            [this] { emit answered(shell::OrderAnswer::Accepted, QString()); });
    connect(closeBtn(), &QPushButton::clicked, this,
            [this] { emit answered(shell::OrderAnswer::Closed, QString()); });
}

void NoticePopup::setPicture(const QString &placeholder)
{
    m_smallImage->setPixmap(foundation::images::imageNamed(placeholder));
}

void NoticePopup::setDescription(const QString &text)
{
    // The server's text: what the label cannot hold is not laid out at every paint.
    m_descriptionLabel->setText(platform::shownPart(text));
}

// The arguments are read by ordersApi::noticeFieldsFrom; with no picture named the prompt
// shows "老师列表空@3x.png".
KW_REGISTER_VIEW("WarmPromptView", [](const QVariantMap &fields) -> QWidget * {
    // The picture name, the text and the orders list all come from the field map through this one
    // reader.
    const NoticeFields notice = ordersApi::noticeFieldsFrom(fields);
    auto *prompt = new NoticePopup(OrderPopupBase::screenBounds());
    prompt->setBackgroundColor(OrderPopupBase::overlayColor());
    // An empty picture name falls back to the placeholder image.
    prompt->setPicture(notice.picture.isEmpty() ? QStringLiteral("老师列表空@3x.png")
                                                : notice.picture);
    prompt->setDescription(notice.text);
    // The orders list is only stored on the prompt.
    prompt->setArra(notice.arra);
    return prompt;
})

}  // namespace orders
