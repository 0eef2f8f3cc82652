/*
 * Builds and drives the confirmation popup. The constructor covers the screen and lays out the
 * box, its message, two half-width buttons, their separators and a hidden full-width button.
 * Clicks on the two buttons go through onClick, which tells them apart by their view tags. Presses
 * elsewhere close the popup unless the pressed view is tagged to keep it open, and paintEvent dims
 * the whole layer.
 */
#include "foundation/ui/ConfirmPopup.h"

#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/ViewTag.h"
#include "platform/core/Device.h"
#include "platform/ui/TextFit.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace foundation::ui {

namespace {

constexpr int kBoxHeight = 140;
constexpr int kRowHeight = 44;

QPushButton *rowButton(QWidget *box, const QString &title, const QColor &color)
{
    auto *b = new QPushButton(title, box);
    b->setFlat(true);
    b->setFont(style::systemFont(17));
    b->setAccessibleName(title);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: "
                                    "%1; } QPushButton:pressed { background: #e5e5e5; }")
                         .arg(color.name()));
    return b;
}

}  // namespace

ConfirmPopup::ConfirmPopup(QWidget *parent) : BaseWidget(parent)
{
    setGeometry(QRect(QPoint(0, 0), platform::Device::screenSizePoints()));
    createView();
}

void ConfirmPopup::createView()
{
    // Sizes come from the geometry the constructor set, so createView must run after setGeometry.
    // The box is 20 narrower than the screen and centred vertically; e.g. a 667-high screen puts
    // its top at 263.
    const int W = width();
    const int H = height();
    const int boxW = W - 20;
    m_littleBackView = new PopupBox(this, 3, QColor(255, 255, 255, qRound(255 * 0.98)));
    m_littleBackView->setGeometry(10, H / 2 - 70, boxW, kBoxHeight);

    // Balanced lines, and of a long text (a server's) what the two lines hold.
    m_contentLabel = new platform::BalancedLabel(QString(), m_littleBackView);
    m_contentLabel->setGeometry(12, 30, boxW - 24, 44);
    m_contentLabel->setFont(style::systemFont(17));
    m_contentLabel->setAlignment(Qt::AlignCenter);
    m_contentLabel->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(style::kText));

    // The buttons fill the bottom row of the box: 140 - 44 puts them at y 96.
    const int rowY = kBoxHeight - kRowHeight;
    m_cancelButton = rowButton(m_littleBackView, QStringLiteral("取消"), style::text());
    m_cancelButton->setGeometry(0, rowY, boxW / 2, kRowHeight);
    viewTag::setTag(m_cancelButton, 2);
    m_makeSureButton = rowButton(m_littleBackView, QStringLiteral("确定"), style::green());
    // The right button takes the rest of the width, so an odd width leaves no gap; e.g. a 355-wide
    // box splits into 177 and 178.
    m_makeSureButton->setGeometry(boxW / 2, rowY, boxW - boxW / 2, kRowHeight);
    viewTag::setTag(m_makeSureButton, 1);
    // Each lambda captures its own button so that onClick can read the sender's tag.
    for (QPushButton *b : {m_cancelButton, m_makeSureButton}) {
        connect(b, &QPushButton::clicked, this, [this, b] { onClick(b); });
    }

    const QColor lineColor(239, 239, 244);
    m_view1 = new SeparatorLine(lineColor, m_littleBackView);
    m_view1->setGeometry(0, rowY, boxW, 1);
    m_view2 = new SeparatorLine(lineColor, m_littleBackView);
    m_view2->setGeometry(boxW / 2, rowY, 1, kRowHeight);

    // Stays hidden and unconnected until setIsOnlyOneButton shows it and wires its click.
    m_onlyMakeSureButton = rowButton(m_littleBackView, QStringLiteral("确定"), style::green());
    m_onlyMakeSureButton->setGeometry(0, rowY, boxW, kRowHeight);
    m_onlyMakeSureButton->hide();
    // The line was created before the single button, so it is raised to stay visible over that
    // button's top edge.
    m_view1->raise();
}

void ConfirmPopup::setMakeSureButtonBlock(std::function<void()> block)
{
    m_makeSureButtonBlock = std::move(block);
}

void ConfirmPopup::setCancelButtonBlock(std::function<void()> block)
{
    m_cancelButtonBlock = std::move(block);
}

void ConfirmPopup::setIsOnlyOneButton(bool only)
{
    if (!only || m_isOnlyOneButton) {
        return;  // the one-button form, once chosen, stays
    }
    m_isOnlyOneButton = true;
    m_onlyMakeSureButton->show();
    m_makeSureButton->hide();
    m_cancelButton->hide();
    m_view2->hide();
    // The flag is read only at this moment; setting isCancelOrder afterwards leaves the connection
    // in place.
    if (!m_isCancelOrder) {
        connect(m_onlyMakeSureButton, &QPushButton::clicked, this,
                &ConfirmPopup::onlyMakeSureButtonClick);
    }
}

void ConfirmPopup::onClick(QAbstractButton *sender)
{
    if (viewTag::tag(sender) == 1) {
        if (m_makeSureButtonBlock) {
            m_makeSureButtonBlock();
        }
        return;
    }
    slideOut(300);
    // Runs while the box is still sliding, not after.
    if (m_cancelButtonBlock) {
        m_cancelButtonBlock();
    }
}

void ConfirmPopup::onlyMakeSureButtonClick() { slideOut(200); }

void ConfirmPopup::removeFromSuperview() { slideOut::removeFromSuperview(this); }

void ConfirmPopup::slideOut(int ms) { slideOut::slideOut(this, m_littleBackView, ms); }

void ConfirmPopup::paintEvent(QPaintEvent *) { paintDim(this, QColor(0, 0, 0, 128)); }

void ConfirmPopup::mousePressEvent(QMouseEvent *event)
{
    // Buttons take their own presses; whatever else was touched (the dimmed layer, the box,
    // the message) closes the popup, unless it is tagged to keep it open.
    QWidget *touched = childAt(event->position().toPoint());
    if (!touched) {
        // A press on no child counts as a press on the popup itself, so the popup's own tag
        // decides.
        touched = this;
    }
    if (viewTag::tag(touched) != viewTag::kKeepOpen) {
        slideOut(200);
    }
    // Accepting keeps the press from reaching the widgets beneath the layer.
    event->accept();
}

}  // namespace foundation::ui
