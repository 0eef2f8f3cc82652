/*
 * A full-screen confirm popup: a dimmed layer with a centred white box holding a wrapping message
 * and either 取消 and 确定 side by side or one wide 确定. Tags choose the action in onClick: 确定 runs its
 * block and leaves the popup open for its owner to remove, while any other tag slides it out and
 * runs the cancel block. The one-button form swaps the pair for a button that only slides the
 * popup out. A touch anywhere but on a button closes it too.
 */
#include "foundation/ui/InformationAlterView.h"

#include "foundation/ui/KWStyle.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/ViewTag.h"
#include "platform/core/Device.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

constexpr int kBoxHeight = 140;
constexpr int kRowHeight = 44;

QPushButton *rowButton(QWidget *box, const QString &title, const QColor &color)
{
    auto *b = new QPushButton(title, box);
    b->setFlat(true);
    b->setFont(KWStyle::systemFont(17));
    b->setAccessibleName(title);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: "
                                    "%1; } QPushButton:pressed { background: #e5e5e5; }")
                         .arg(color.name()));
    return b;
}

}  // namespace

InformationAlterView::InformationAlterView(QWidget *parent) : KWBasicView(parent)
{
    // Covers the whole screen in points, so the dim fills it and createView can centre the box
    // from this view's own size.
    setGeometry(QRect(QPoint(0, 0), platform::Device::screenSizePoints()));
    createView();
}

void InformationAlterView::createView()
{
    const int W = width();
    const int H = height();
    const int boxW = W - 20;
    m_littleBackView = new PopupBox(this, 3, QColor(255, 255, 255, qRound(255 * 0.98)));
    // H / 2 - 70 is half of the 140-point box, so the box is centred vertically; boxW leaves 10
    // points at each side.
    m_littleBackView->setGeometry(10, H / 2 - 70, boxW, kBoxHeight);

    m_contentLabel = new QLabel(m_littleBackView);
    m_contentLabel->setGeometry(12, 30, boxW - 24, 44);
    m_contentLabel->setFont(KWStyle::systemFont(17));
    m_contentLabel->setAlignment(Qt::AlignCenter);
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(KWStyle::kText));

    const int rowY = kBoxHeight - kRowHeight;
    m_cancelButton = rowButton(m_littleBackView, QStringLiteral("取消"), KWStyle::text());
    m_cancelButton->setGeometry(0, rowY, boxW / 2, kRowHeight);
    ViewTag::setTag(m_cancelButton, 2);
    m_makeSureButton = rowButton(m_littleBackView, QStringLiteral("确定"), KWStyle::green());
    // The right half takes the odd point: a 355-point box gives 取消 177 and 确定 178.
    m_makeSureButton->setGeometry(boxW / 2, rowY, boxW - boxW / 2, kRowHeight);
    ViewTag::setTag(m_makeSureButton, 1);
    for (QPushButton *b : {m_cancelButton, m_makeSureButton}) {
        connect(b, &QPushButton::clicked, this, [this, b] { onClick(b); });
    }

    const QColor lineColor(239, 239, 244);
    m_view1 = new LineView(lineColor, m_littleBackView);
    m_view1->setGeometry(0, rowY, boxW, 1);
    m_view2 = new LineView(lineColor, m_littleBackView);
    // The divider stands at the same x where 确定 begins.
    m_view2->setGeometry(boxW / 2, rowY, 1, kRowHeight);

    m_onlyMakeSureButton = rowButton(m_littleBackView, QStringLiteral("确定"), KWStyle::green());
    m_onlyMakeSureButton->setGeometry(0, rowY, boxW, kRowHeight);
    m_onlyMakeSureButton->hide();
    // The wide 确定 was made after the top line and covers it at rowY, so the line is raised to stay
    // drawn over that button.
    m_view1->raise();
}

void InformationAlterView::setMakeSureButtonBlock(std::function<void()> block)
{
    m_makeSureButtonBlock = std::move(block);
}

void InformationAlterView::setCancelButtonBlock(std::function<void()> block)
{
    m_cancelButtonBlock = std::move(block);
}

void InformationAlterView::setIsOnlyOneButton(bool only)
{
    // Passing false never brings the pair back, and a second true does not connect the slot twice.
    if (!only || m_isOnlyOneButton) {
        return;  // the one-button form, once chosen, stays
    }
    m_isOnlyOneButton = true;
    m_onlyMakeSureButton->show();
    m_makeSureButton->hide();
    m_cancelButton->hide();
    m_view2->hide();
    // If m_isCancelOrder is set by now, the wide button gets no slot here and pressing it does
    // nothing of its own.
    if (!m_isCancelOrder) {
        connect(m_onlyMakeSureButton, &QPushButton::clicked, this,
                &InformationAlterView::onlyMakeSureButtonClick);
    }
}

void InformationAlterView::onClick(QAbstractButton *sender)
{
    if (ViewTag::tag(sender) == 1) {
        if (m_makeSureButtonBlock) {
            m_makeSureButtonBlock();
        }
        return;
    }
    // Any tag other than 1 closes the popup with a 300 ms slide; 确定 never does.
    slideOut(300);
    // Runs while the box is still sliding, not after.
    if (m_cancelButtonBlock) {
        m_cancelButtonBlock();
    }
}

void InformationAlterView::onlyMakeSureButtonClick()
{
    slideOut(200);
}

void InformationAlterView::removeFromSuperview()
{
    SlideOut::removeFromSuperview(this);
}

void InformationAlterView::slideOut(int ms)
{
    SlideOut::slideOut(this, m_littleBackView, ms);
}

void InformationAlterView::paintEvent(QPaintEvent *)
{
    paintDim(this, QColor(0, 0, 0, 128));
}

void InformationAlterView::mousePressEvent(QMouseEvent *event)
{
    // Buttons take their own presses; whatever else was touched (the dimmed layer, the box,
    // the message) closes the popup, unless it is tagged to keep it open.
    QWidget *touched = childAt(event->position().toPoint());
    // A press on the dimmed layer itself finds no child, so it is judged by this view's own tag.
    if (!touched) {
        touched = this;
    }
    if (ViewTag::tag(touched) != ViewTag::kKeepOpen) {
        slideOut(200);
    }
    event->accept();
}
