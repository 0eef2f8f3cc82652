/*
 * Builds a white panel with a picture, a tip and two buttons, and lays it over a screen when a
 * load fails. cover is the only way to make one, since the constructor is private: it parents the
 * panel to the screen, hides it, watches the screen's resizes and wires the buttons. showOver then
 * sizes and raises it, and eventFilter keeps its geometry equal to the screen's rect after that.
 */
#include "foundation/ui/LoadFailurePanel.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace foundation::ui {

namespace style = foundation::style;

LoadFailurePanel::LoadFailurePanel(QWidget *parent)
    : QWidget(parent),
      m_tip(kit::label(QStringLiteral("网络加载失败"), kit::TextRole::Body, this)),
      m_backButton(kit::button(QStringLiteral("返回"), kit::ButtonRole::Primary, this)),
      m_reloadButton(kit::button(QStringLiteral("刷新"), kit::ButtonRole::Primary, this))
{
    setObjectName(QStringLiteral("loadFailurePanel"));
    // Filling the background with the white palette keeps the screen behind from showing through.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::white());
    setPalette(pal);

    const int w = platform::Device::screenSizePoints().width();
    auto *picture = new QLabel(this);
    picture->setFixedSize(100, 100);
    picture->setScaledContents(true);
    picture->setPixmap(platform::Images::named(QStringLiteral("失望表情.png"), QSize(100, 100)));
    m_tip->setAlignment(Qt::AlignCenter);
    m_tip->setFixedHeight(40);
    for (QPushButton *b : {m_backButton, m_reloadButton}) {
        b->setFixedSize(100, 50);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                        " border-radius: 3px; font-size: 17px; }")
                             .arg(style::kCyan));
    }

    // With a 375-point-wide screen the top margin is (375 − 100) / 2 = 137.
    auto *column = new QVBoxLayout(this);
    // The picture's top lies as far below the top as its left edge is from the screen's edge.
    column->setContentsMargins(0, (w - 100) / 2, 0, 0);
    column->setSpacing(0);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addWidget(m_tip);
    column->addSpacing(20);
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    // Equal stretches on both sides centre the two buttons.
    row->addStretch(1);
    row->addWidget(m_backButton);
    row->addWidget(m_reloadButton);
    row->addStretch(1);
    column->addLayout(row);
    // The last stretch takes the spare height, so the content stays at the top.
    column->addStretch(1);
}

LoadFailurePanel *LoadFailurePanel::cover(platform::ViewController *screen, std::function<void()> reload)
{
    auto *panel = new LoadFailurePanel(screen);
    panel->setGeometry(screen->rect());
    panel->hide();
    screen->installEventFilter(panel);
    // A guarded pointer: if the screen is gone when the button fires, the pop is skipped.
    QPointer<platform::ViewController> owner(screen);
    connect(panel->m_backButton, &QPushButton::clicked, panel, [owner] {
        if (owner && owner->navigationController())
            owner->navigationController()->popViewController(true);
    });
    // The callback is moved into the lambda; an empty one makes the button do nothing.
    connect(panel->m_reloadButton, &QPushButton::clicked, panel, [reload = std::move(reload)] {
        if (reload)
            reload();
    });
    return panel;
}

void LoadFailurePanel::showOver()
{
    // The parent's rect starts at (0, 0), so the panel covers the screen exactly.
    if (QWidget *screen = parentWidget())
        setGeometry(screen->rect());
    show();
    raise();
}

bool LoadFailurePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is passed on unfiltered, so the screen still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

}  // namespace foundation::ui
