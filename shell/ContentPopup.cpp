/*
 * Builds a popup box out of the alert box helpers: initUIFrame makes the box, its title, an
 * optional close cross, a white content area of the given height and a button row. Each button is
 * wired to a handler that logs the tap and then calls the matching stored callback only when one
 * is set. The buttons and content view exist only after initUIFrame has run, and the placed box's
 * height is kept for later use. removeFromSuperview goes through the slide-out helper.
 */
#include "shell/ContentPopup.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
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
    // A 40×40 transparent picture, the close button's size, with two 1.5-wide lines between
    // (14,14) and (26,26), crossing at its centre (20,20).
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(foundation::style::secondary(), 1.5));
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
    // The box is placed by alertBox::placeBox, not by this rectangle.
    Q_UNUSED(frame)
    const alertBox::Frame box = alertBox::frame(this);
    m_underView = box.box;

    m_titleLabel = alertBox::title(box, tipTitle);
    m_titleLabel->setAutoFillBackground(true);
    QPalette titleFill = m_titleLabel->palette();
    titleFill.setColor(QPalette::Window, foundation::style::white());
    m_titleLabel->setPalette(titleFill);

    if (isShowCloseButton) {
        m_closeBtn = foundation::ui::kit::iconButton(QStringLiteral("pop_close@3x.png"),
                                                     QStringLiteral("关闭"), QSize(40, 40),
                                                     m_underView);
        // The icon is null when the named picture cannot be loaded, and the drawn cross is used in
        // its place.
        if (m_closeBtn->icon().isNull())
            m_closeBtn->setIcon(QIcon(drawnClose()));
        // Over the title's right end, in the box's top corner.
        box.head->addWidget(m_closeBtn, 0, 0, Qt::AlignTop | Qt::AlignRight);
        connect(m_closeBtn, &QPushButton::clicked, this, &ContentPopup::closeClick);
    }

    m_contentView = new QWidget(m_underView);
    m_contentView->setFixedHeight(qRound(contentViewHeight));
    m_contentView->setAutoFillBackground(true);
    QPalette pal = m_contentView->palette();
    pal.setColor(QPalette::Window, foundation::style::white());
    m_contentView->setPalette(pal);
    box.column->addWidget(m_contentView);

    // The left button may be null, so every use of m_cancelButton checks it first; the right one
    // is used without a check.
    const alertBox::Row row =
        alertBox::buttonRow(box, onlyOneButton, leftButtonTitle, rightButtonTitle);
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
    // The height the box takes once placed, with a hidden button row still counted in it.
    m_underViewHeight = float(alertBox::placeBox(box));
    // Raised last, because the title and content were added after it and the cross must stay above
    // the title it overlaps.
    if (m_closeBtn) {
        m_closeBtn->raise();
    }
}

bool ContentPopup::textViewShouldBeginEditing(QTextEdit *textView) const
{
    if (textView) {
        // The view is made read-only and false is returned, so editing never starts and the text
        // can only be read.
        textView->setReadOnly(true);
    }
    return false;
}

void ContentPopup::leftClick()
{
    qCDebug(lcUi) << "left button";
    // With no callback set, a tap only logs.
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
