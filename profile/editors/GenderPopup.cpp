#include "profile/editors/GenderPopup.h"

#include "foundation/ui/Style.h"
#include "platform/core/Device.h"

#include <QPushButton>

namespace profile {

namespace style = foundation::style;

namespace {

QPushButton *choice(const QString &title, QWidget *parent)
{
    auto *b = new QPushButton(title, parent);
    b->setAccessibleName(title);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(style::systemFont(style::kBodyPoints));
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 6px; color: %3; "
                                    "background: %1; } QPushButton:pressed { background: %2; }")
                         .arg(QLatin1String(style::kWhite), QLatin1String(style::kBackground),
                              QLatin1String(style::kBlack)));
    return b;
}

}  // namespace

GenderPopup::GenderPopup(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    const int w = platform::Device::screenSizePoints().width();
    const int h = frame.height();
    m_backView = new QPushButton(this);
    m_backView->setAccessibleName(QStringLiteral("关闭"));
    m_backView->setGeometry(rect());
    m_backView->setStyleSheet(QStringLiteral("QPushButton { border: none; background: %1; }")
                                  .arg(foundation::style::halfDim().name(QColor::HexArgb)));
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("genderCard"));
    m_card->setGeometry((w - 250) / 2, h / 2 - 100, 250, 100);
    m_card->setStyleSheet(QStringLiteral("#genderCard { background: %1; border-radius: 6px; }")
                              .arg(QLatin1String(style::kWhite)));
    m_man = choice(QStringLiteral("男"), m_card);
    m_man->setGeometry(0, 0, 250, 50);
    auto *line = new QWidget(m_card);
    line->setGeometry(0, 50, 250, 1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(style::kSeparator)));
    m_woman = choice(QStringLiteral("女"), m_card);
    m_woman->setGeometry(0, 50, 250, 50);
    line->raise();

    connect(m_backView, &QPushButton::clicked, this, [this] {
        if (m_backViewBlock)
            m_backViewBlock();
    });
    for (QPushButton *b : {m_man, m_woman})
        connect(b, &QPushButton::clicked, this, [this, b] {
            if (m_clickButton)
                m_clickButton(b->text());
        });
}

}  // namespace profile
