#include "shell/ContentPopup.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/SlideOut.h"
#include "platform/core/Logging.h"
#include "shell/AlertBox.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>

namespace shell {

using foundation::ui::BaseWidget;

namespace {

// The close cross, drawn when the client has no picture of it.
QPixmap drawnClose()
{
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x88, 0x88, 0x88), 1.5));
    p.drawLine(QPointF(14, 14), QPointF(26, 26));
    p.drawLine(QPointF(26, 14), QPointF(14, 26));
    return pm;
}

}  // namespace

ContentPopup::ContentPopup(QWidget *parent) : BaseWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
}

ContentPopup::ContentPopup(const QRect &frame, QWidget *parent) : BaseWidget(frame, parent) {}

void ContentPopup::initUIFrame(const QRect &frame, float contentViewHeight, const QString &tipTitle,
                               bool onlyOneButton, const QString &leftButtonTitle,
                               const QString &rightButtonTitle, bool isShowButton,
                               bool isShowCloseButton)
{
    Q_UNUSED(frame)
    alertBox::dimmingButton(this);
    m_underView = alertBox::box(this);
    const int boxW = m_underView->width();

    m_titleLabel = alertBox::title(m_underView, tipTitle);
    m_titleLabel->setAutoFillBackground(true);
    m_titleLabel->setStyleSheet(m_titleLabel->styleSheet() +
                                QStringLiteral("background: #ffffff;"));

    if (isShowCloseButton) {
        m_closeBtn = new QPushButton(m_underView);
        m_closeBtn->setGeometry(boxW - 40, 0, 40, 40);
        m_closeBtn->setFlat(true);
        m_closeBtn->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; }"));
        m_closeBtn->setAccessibleName(QStringLiteral("关闭"));
        const QPixmap pic = foundation::images::imageNamed(QStringLiteral("pop_close@3x.png"));
        m_closeBtn->setIcon(QIcon(pic.isNull() ? drawnClose() : pic));
        m_closeBtn->setIconSize(QSize(40, 40));
        connect(m_closeBtn, &QPushButton::clicked, this, &ContentPopup::closeClick);
    }

    const int lineY = m_titleLabel->geometry().bottom() + 1 + 8;
    alertBox::line(m_underView, QRect(0, lineY, boxW, 1));

    m_contentView = new QWidget(m_underView);
    m_contentView->setGeometry(0, lineY + 1, boxW, qRound(contentViewHeight));
    m_contentView->setAutoFillBackground(true);
    QPalette pal = m_contentView->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_contentView->setPalette(pal);

    const alertBox::Row row =
        alertBox::buttonRow(m_underView, m_contentView->geometry().bottom() + 1, onlyOneButton,
                            leftButtonTitle, rightButtonTitle);
    m_cancelButton = row.left;
    m_okBtn = row.right;
    connect(m_okBtn, &QPushButton::clicked, this, &ContentPopup::rightClick);
    if (m_cancelButton) {
        connect(m_cancelButton, &QPushButton::clicked, this, &ContentPopup::leftClick);
    }
    if (!isShowButton) {
        // The row stays part of the box's height, only hidden.
        m_okBtn->hide();
        if (m_cancelButton) {
            m_cancelButton->hide();
        }
        for (QWidget *l : row.lines) {
            l->hide();
        }
    }
    m_underViewHeight = float(alertBox::placeBox(this, m_underView, m_okBtn));
    if (m_closeBtn) {
        m_closeBtn->raise();
    }
}

bool ContentPopup::textViewShouldBeginEditing(QTextEdit *textView) const
{
    if (textView) {
        textView->setReadOnly(true);
    }
    return false;
}

void ContentPopup::leftClick()
{
    qCDebug(lcUi) << "left button";
    if (m_leftButtonBlock) {
        m_leftButtonBlock();
    }
}

void ContentPopup::rightClick()
{
    qCDebug(lcUi) << "right button";
    if (m_rightButtonBlock) {
        m_rightButtonBlock();
    }
}

void ContentPopup::closeClick()
{
    qCDebug(lcUi) << "close button";
    if (m_closeButtonBlock) {
        m_closeButtonBlock();
    }
}

void ContentPopup::removeFromSuperview() { foundation::ui::slideOut::removeFromSuperview(this); }

}  // namespace shell
