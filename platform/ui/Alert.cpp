/*
 * Builds and runs the platform's alert and action sheet on top of PopupView. Buttons are only
 * recorded by addButton; their widgets are created by build on the first show, and fitMessage then
 * cuts the message to fit the host window. A tap goes through tapped, which lets one tap through,
 * removes the popup and then runs that button's action followed by the onButton handler.
 * visibleAlerts finds the alerts that are showing among a window's direct children.
 */
#include "platform/ui/Alert.h"

#include "platform/core/Device.h"
#include "platform/core/TextCut.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

// Destructive buttons are red and the rest blue; a Cancel button is bold. Sheet buttons get a
// white background at 20px, alert buttons a transparent one at 17px.
QString buttonStyle(AlertController::Role role, bool sheet)
{
    const QString color = role == AlertController::Destructive ? QStringLiteral("#ff3b30")
                                                               : QStringLiteral("#007aff");
    const QString weight = role == AlertController::Cancel ? QStringLiteral("bold")
                                                           : QStringLiteral("normal");
    return QStringLiteral("QPushButton { border: none; background: %1; color: %2; "
                          "font-size: %3px; font-weight: %4; }"
                          "QPushButton:pressed { background: #e5e5e5; }")
        .arg(sheet ? QStringLiteral("white") : QStringLiteral("transparent"), color,
             sheet ? QStringLiteral("20") : QStringLiteral("17"), weight);
}

// A one-pixel grey separator: vertical between side-by-side buttons, horizontal otherwise.
QFrame *line(bool vertical)
{
    auto *l = new QFrame;
    l->setStyleSheet(QStringLiteral("background: #dbdbdb;"));
    if (vertical)
        l->setFixedWidth(1);
    else
        l->setFixedHeight(1);
    return l;
}

}  // namespace

AlertController::AlertController(const QString &title, const QString &message, Style style,
                                 QWidget *parent)
    : PopupView(parent), m_title(title), m_message(message), m_style(style)
{
    setObjectName(style == Alert ? QStringLiteral("alert") : QStringLiteral("actionSheet"));
    setAccessibleName(shownPart(title.isEmpty() ? message : title));
    if (style == ActionSheet) {
        setBoxAtBottom(true);
        // A width wider than any window; fitMessage takes the smaller of the box width and the
        // window width when measuring.
        setBoxWidth(10000);
        box()->setStyleSheet(QStringLiteral("#popupBox { background: #efeff4; }"));
    }
}

int AlertController::addButton(const QString &title, Role role, std::function<void()> action)
{
    // The widget stays null until build runs, so button() returns null before the first show.
    m_buttons.append({title, role, std::move(action), nullptr});
    return int(m_buttons.size()) - 1;
}

QAbstractButton *AlertController::button(int index) const
{
    // An out-of-range index gives null instead of failing.
    return index >= 0 && index < m_buttons.size() ? m_buttons[index].widget : nullptr;
}

QAbstractButton *AlertController::button(const QString &title) const
{
    for (const Button &b : m_buttons) {
        // With duplicate titles, the first button added wins.
        if (b.title == title)
            return b.widget;
    }
    return nullptr;
}

void AlertController::build()
{
    auto *outer = new QVBoxLayout(box());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const bool sheet = m_style == ActionSheet;

    // Creates the widget for one button and stores it in m_buttons, so that button() can find it
    // and the click reaches tapped with the same index.
    auto makeButton = [this, sheet](int index) {
        Button &b = m_buttons[index];
        auto *w = new QPushButton(b.title);
        w->setObjectName(QStringLiteral("alertButton%1").arg(index));
        w->setAccessibleName(b.title);
        w->setFixedHeight(sheet ? 57 : 44);
        w->setCursor(Qt::PointingHandCursor);
        w->setStyleSheet(buttonStyle(b.role, sheet));
        connect(w, &QPushButton::clicked, this, [this, index] { tapped(index); });
        b.widget = w;
        return w;
    };

    if (!m_title.isEmpty() || !m_message.isEmpty()) {
        auto *head = new QWidget;
        head->setObjectName(QStringLiteral("alertHead"));
        if (sheet)
            head->setStyleSheet(QStringLiteral("#alertHead { background: white; }"));
        auto *hl = new QVBoxLayout(head);
        hl->setContentsMargins(16, sheet ? 14 : 20, 16, sheet ? 14 : 18);
        hl->setSpacing(6);
        if (!m_title.isEmpty()) {
            auto *t = new BalancedLabel(shownPart(m_title));
            t->setObjectName(QStringLiteral("alertTitle"));
            t->setAlignment(Qt::AlignCenter);
            t->setStyleSheet(sheet ? QStringLiteral("color: #8f8f8f; font-size: 13px;")
                                   : QStringLiteral("color: black; font-size: 17px; "
                                                    "font-weight: bold;"));
            hl->addWidget(t);
        }
        if (!m_message.isEmpty()) {
            // A server's message, possibly: cut at once to a screenful, and to what the window
            // leaves room for when the alert is shown.
            m_messageLabel = new BalancedLabel(shownPart(m_message));
            m_messageLabel->setObjectName(QStringLiteral("alertMessage"));
            m_messageLabel->setAlignment(Qt::AlignCenter);
            m_messageLabel->setStyleSheet(
                QStringLiteral("color: %1; font-size: 13px;")
                    .arg(sheet ? QStringLiteral("#8f8f8f") : QStringLiteral("black")));
            hl->addWidget(m_messageLabel);
        }
        outer->addWidget(head);
    }

    if (sheet) {
        // The cancel button stands apart at the bottom; the others keep their order above it.
        int cancel = -1;
        for (int i = 0; i < m_buttons.size(); ++i) {
            // Only the first Cancel is set apart; later ones stay in order. For [取消, 拍照, 删除] the
            // sheet shows 拍照, 删除, an 8px gap, then 取消.
            if (m_buttons[i].role == Cancel && cancel < 0) {
                cancel = i;
                continue;
            }
            // A separator goes only between items, so the first button gets none when there is no
            // title or message above it.
            if (outer->count() > 0)
                outer->addWidget(line(false));
            outer->addWidget(makeButton(i));
        }
        if (cancel >= 0) {
            outer->addSpacing(8);
            outer->addWidget(makeButton(cancel));
        }
        return;
    }

    if (m_buttons.isEmpty())
        return;
    outer->addWidget(line(false));
    if (m_buttons.size() == 2) {
        // Two buttons side by side, the cancel one on the left as on the phone.
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        // For [确定, 取消], first is 1 and 取消 lands on the left; for [取消, 确定] or two Cancel buttons,
        // the order added is kept.
        int first = m_buttons[1].role == Cancel && m_buttons[0].role != Cancel ? 1 : 0;
        row->addWidget(makeButton(first));
        row->addWidget(line(true));
        row->addWidget(makeButton(1 - first));
        outer->addLayout(row);
    } else {
        for (int i = 0; i < m_buttons.size(); ++i) {
            if (i > 0)
                outer->addWidget(line(false));
            outer->addWidget(makeButton(i));
        }
    }
}

void AlertController::fitMessage(QWidget *host)
{
    // Nothing to fit without a message; the label exists only when build made one.
    if (!m_messageLabel)
        return;
    const QSize screen = host ? host->size() : Device::screenSizePoints();
    const int width = std::min(boxWidth(), screen.width());
    const QLayout *head = m_messageLabel->parentWidget()->layout();
    // What the rest of the box takes (title, margins, buttons), measured without the message;
    // the alert keeps a margin from the window's edges.
    constexpr int kWindowEdge = 20;
    m_messageLabel->hide();
    // The label is hidden so the layout measures everything except it. The head's spacing is added
    // back when a title exists, because that gap returns once the label is shown.
    const int rest =
        box()->layout()->totalHeightForWidth(width) + (m_title.isEmpty() ? 0 : head->spacing());
    m_messageLabel->show();
    m_messageLabel->ensurePolished();  // the font of its style sheet
    const QMargins margins = head->contentsMargins();
    // For example, a 375×667 window with a 270-wide box gives a width of 270. Margins of 16 leave
    // 238 for the text, and a rest of 150 leaves 667 − 40 − 150 = 477 for its height.
    const QSize room(width - margins.left() - margins.right(),
                     screen.height() - 2 * kWindowEdge - rest);
    m_messageLabel->setText(cutToFit(m_message, m_messageLabel->font(), room));
}

void AlertController::show(QWidget *host)
{
    // build installs the box's layout, so later show calls skip building and fitting and only show
    // again.
    if (!box()->layout()) {
        build();
        fitMessage(host ? host : Window::keyWindow());
    }
    showOn(host, true);
}

void AlertController::tapped(int index)
{
    // m_done lets only the first tap act; later taps, and indexes out of range, are ignored.
    if (m_done || index < 0 || index >= m_buttons.size())
        return;
    m_done = true;
    // The action and handler are copied into locals before the popup is removed, and both run from
    // those copies.
    auto action = m_buttons[index].action;
    auto handler = m_onButton;
    // The alert goes first, so an action that shows another alert puts it on top of a clean
    // window; the callbacks run from the event loop, never inside a nested one.
    removeFromSuperview();
    if (action)
        action();
    if (handler)
        handler(index);
}

AlertController *AlertController::showMessage(const QString &title, const QString &message,
                                              const QString &buttonTitle,
                                              std::function<void()> action)
{
    // Created without a parent; show places it on the key window.
    auto *alert = new AlertController(title, message, Alert);
    alert->addButton(buttonTitle, Cancel, std::move(action));
    alert->show();
    return alert;
}

QList<AlertController *> AlertController::visibleAlerts(QWidget *host)
{
    QList<AlertController *> out;
    QWidget *where = host ? host : static_cast<QWidget *>(Window::keyWindow());
    if (!where)
        return out;
    // Only direct children are checked, in their child order, and only those still showing are
    // kept.
    for (QObject *child : where->children()) {
        auto *a = qobject_cast<AlertController *>(child);
        if (a && a->isShowing())
            out.append(a);
    }
    return out;
}

}  // namespace platform
