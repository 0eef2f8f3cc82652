/*
 * Lays out the student block as one row. A text column holds the name over the word-wrapped
 * address; then come the chat button, a 30-point vertical rule and the phone button, each spaced
 * by hand.
 */
#include "orders/StudentBlock.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

StudentBlock::StudentBlock(const QString &name, const QString &address, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("studentBlock"));
    setMinimumHeight(100);
    // With autofill on, the palette's Window colour, set to white here, paints the block's
    // background.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, style::white());
    setPalette(white);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style::kMargin, 10, style::kMargin, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_name = kit::label(name, kit::TextRole::Body, this);
    m_name->setObjectName(QStringLiteral("studentName"));
    m_name->setFont(style::systemFont(16));
    m_address = kit::label(address, kit::TextRole::Secondary, this);
    m_address->setObjectName(QStringLiteral("studentAddress"));
    m_address->setFont(style::systemFont(14));
    m_address->setWordWrap(true);
    // The stretches above and below centre the name and address vertically within the 100-point
    // minimum height.
    texts->addStretch();
    texts->addWidget(m_name);
    texts->addWidget(m_address);
    texts->addStretch();
    // Stretch 1 gives the texts all the spare width and leaves the buttons at their 21×21 icon
    // size on the right.
    row->addLayout(texts, 1);
    m_chat = kit::iconButton(QStringLiteral("交谈_courseCard"), QStringLiteral("聊天"), QSize(21, 21), this);
    m_chat->setObjectName(QStringLiteral("chatButton"));
    m_phone = kit::iconButton(QStringLiteral("电话_courseCard"), QStringLiteral("电话"), QSize(21, 21), this);
    m_phone->setObjectName(QStringLiteral("phoneButton"));
    row->addSpacing(10);
    row->addWidget(m_chat);
    row->addSpacing(15);
    auto *rule = kit::separator(Qt::Vertical, this);
    rule->setFixedHeight(30);
    row->addWidget(rule);
    row->addSpacing(15);
    row->addWidget(m_phone);
}

}  // namespace orders
