/*
 * Builds a full-screen dimmed popup with a centred box that holds a caption, a phone-number field
 * and a confirm button, plus a "完成" bar along the bottom. An edit rule limits what can be typed
 * into the field. The popup filters the field's own events, so focus changes show or hide the bar
 * and, on a 320×480 screen, slide the popup up and back. The confirm button only logs the text and
 * passes it to the stored callback. Removing the popup is left to the caller.
 */
#include "foundation/ui/PhoneConfirmPopup.h"

#include "foundation/ui/EditRules.h"

#include "foundation/ui/Colors.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPropertyAnimation>
#include <QPushButton>

namespace foundation::ui {

namespace {
// The length from which only deletions are accepted.
constexpr int kMaxTyped = 11;
}

PhoneConfirmPopup::PhoneConfirmPopup(QWidget *parent) : BaseWidget(parent)
{
    const QSize screen = platform::Device::screenSizePoints();
    setGeometry(QRect(QPoint(0, 0), screen));
    // The box keeps 20 points of margin on each side and is centred vertically; on a 375-wide
    // screen it is 335 wide.
    const int boxW = screen.width() - 40;
    const int boxH = 150;

    m_littleBackView = new PopupBox(this, 5, QColor(255, 255, 255, qRound(255 * 0.98)));
    m_littleBackView->setGeometry(20, (screen.height() - boxH) / 2, boxW, boxH);

    auto *caption = new QLabel(QStringLiteral("请输入电话号码"), m_littleBackView);
    caption->setGeometry(20, 12, boxW - 40, 24);
    caption->setFont(style::systemFont(15));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(style::kText));

    m_contentTextField = new QLineEdit(m_littleBackView);
    m_contentTextField->setGeometry(20, 44, boxW - 40, 40);
    m_contentTextField->setFont(style::systemFont(16));
    m_contentTextField->setInputMethodHints(Qt::ImhDigitsOnly);
    // The field reuses the caption text as its accessible name.
    m_contentTextField->setAccessibleName(caption->text());
    m_contentTextField->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 3px; padding-left: 8px; "
                       "background: #ffffff; color: %2; }")
            .arg(QLatin1String(style::kSeparator), QLatin1String(style::kText)));
    // The popup watches the field's focus events in eventFilter.
    m_contentTextField->installEventFilter(this);
    // Refused before the field takes it, so a refused key never becomes the text to go back to.
    editRules::install(m_contentTextField, [](const QString &current, QString &proposed) {
        return shouldChangeCharacters(current, proposed);
    });

    m_makeSureButton = new QPushButton(QStringLiteral("确定"), m_littleBackView);
    // The confirm button spans the whole box width along its bottom 44 points, and its top border
    // acts as the divider.
    m_makeSureButton->setGeometry(0, boxH - 44, boxW, 44);
    m_makeSureButton->setFlat(true);
    m_makeSureButton->setFont(style::systemFont(17));
    m_makeSureButton->setAccessibleName(QStringLiteral("确定"));
    m_makeSureButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-top: 1px solid %1; background: "
                       "transparent; color: %2; }")
            .arg(QLatin1String(style::kSeparator),
                 colors::fromHexRgb(QStringLiteral("#f39800")).name()));
    connect(m_makeSureButton, &QPushButton::clicked, this, &PhoneConfirmPopup::onClick);

    // The bar that sits over a number pad on the phone: a flexible space and "完成".
    m_accessory = new QWidget(this);
    // The bar lies along the screen's bottom 50 points and is hidden until the field takes focus.
    m_accessory->setGeometry(0, screen.height() - 50, screen.width(), 50);
    m_accessory->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(m_accessory);
    bar->addStretch(1);
    auto *done = new QPushButton(QStringLiteral("完成"), m_accessory);
    done->setFixedSize(40, 25);
    done->setFlat(true);
    done->setFont(style::systemFont(19));
    done->setAccessibleName(QStringLiteral("完成"));
    bar->addWidget(done);
    connect(done, &QPushButton::clicked, this, &PhoneConfirmPopup::dismissKeyBoard);
    m_accessory->hide();
}

void PhoneConfirmPopup::setMakeSureButtonBlock(std::function<void(const QString &)> block)
{
    m_block = std::move(block);
}

bool PhoneConfirmPopup::shouldChangeCharacters(const QString &current, const QString &proposed)
{
    // Below 11 characters any proposed text is accepted, pastes included.
    if (current.length() < kMaxTyped) {
        return true;
    }
    // From 11 characters on only a deletion is accepted: the new text is the old one with one
    // stretch taken out and nothing put in.
    if (proposed.length() >= current.length()) {
        return false;
    }
    int prefix = 0;
    // Counts the leading characters that the old and new text share.
    while (prefix < proposed.length() && proposed[prefix] == current[prefix]) {
        ++prefix;
    }
    // Accepted when what follows the shared start is the old text's ending. For example,
    // "12345678901" to "1234578901" shares "12345", and "78901" ends the old text, so it is
    // accepted. "1234X78901" shares "1234", and "X78901" does not end the old text, so it is
    // refused.
    return current.endsWith(proposed.mid(prefix));
}

void PhoneConfirmPopup::onClick()
{
    const QString text = m_contentTextField->text();
    // The number is written to the UI log before the callback is called.
    qCDebug(lcUi).noquote() << QStringLiteral("电话号码：%1").arg(text);
    // Without a callback the button does nothing, and the popup stays open.
    if (m_block) {
        m_block(text);
    }
}

void PhoneConfirmPopup::dismissKeyBoard()
{
    if (m_contentTextField->hasFocus()) {
        // Losing focus sends FocusOut, and eventFilter then hides the bar and moves the popup
        // back.
        m_contentTextField->clearFocus();
        return;
    }
    // This only reaches line edits that are direct children of the popup itself.
    for (QLineEdit *field : findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
        field->clearFocus();
    }
}

// Dims the whole screen with half-transparent black behind the box.
void PhoneConfirmPopup::paintEvent(QPaintEvent *) { paintDim(this, QColor(0, 0, 0, 128)); }

bool PhoneConfirmPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_contentTextField) {
        if (event->type() == QEvent::FocusIn) {
            textFieldDidBeginEditing();
        } else if (event->type() == QEvent::FocusOut) {
            textFieldDidEndEditing();
        }
    }
    // The event is passed on, so the field still handles its focus change.
    return BaseWidget::eventFilter(watched, event);
}

void PhoneConfirmPopup::textFieldDidBeginEditing()
{
    m_accessory->show();
    // Raised so the bar stays above the box.
    m_accessory->raise();
    // Only the smallest phone screen lifts the popup clear of the keyboard.
    if (platform::Device::screenSizePoints() == QSize(320, 480)) {
        // The animation slides the popup to y = -40 over 300 ms and deletes itself when done;
        // ending the edit animates it back to 0.
        auto *anim = new QPropertyAnimation(this, "pos", this);
        anim->setDuration(300);
        anim->setEndValue(QPoint(x(), -40));
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void PhoneConfirmPopup::textFieldDidEndEditing()
{
    m_accessory->hide();
    if (platform::Device::screenSizePoints() == QSize(320, 480)) {
        auto *anim = new QPropertyAnimation(this, "pos", this);
        anim->setDuration(300);
        anim->setEndValue(QPoint(x(), 0));
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

}  // namespace foundation::ui
