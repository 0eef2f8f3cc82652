#include "mine/MePromptOverlay.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/Images.h"
#include "platform/ui/Window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

constexpr int kStripHeight = 44;

QPushButton *dialogButton(const QString &title, const char *color, QWidget *parent)
{
    auto *b = kit::button(title, kit::ButtonRole::PopupLeft, parent);
    b->setFixedHeight(kStripHeight);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                    " border-radius: 3px; font-size: 16px; }")
                         .arg(QLatin1String(style::kWhite), QLatin1String(color)));
    return b;
}

}  // namespace

QString MePromptOverlay::message(int variant)
{
    switch (variant) {
    case 1:
        return QStringLiteral("欢迎您加入“知屿”家族!\n在接受大批量学生的预约之前,先来进行一下最时尚的教学体验吧!");
    case 3:
        return QStringLiteral("好了,体验结束,可点击“体验教程”重新体验,也可马上登录,立即接受预约。");
    default:
        return QStringLiteral("欢迎您加入“知屿”家族!\n只有完善教师认证信息并确认后,学生才可以找到您!赶快开始吧!");
    }
}

QString MePromptOverlay::laterTitle(int variant)
{
    return variant == 1 ? QStringLiteral("稍后体验")
                        : variant == 3 ? QStringLiteral("稍后登录") : QStringLiteral("稍后认证");
}

QString MePromptOverlay::nowTitle(int variant)
{
    return variant == 1 ? QStringLiteral("立即体验")
                        : variant == 3 ? QStringLiteral("立即登录") : QStringLiteral("立即认证");
}

MePromptOverlay::MePromptOverlay(int variant, int headerHeight, bool tableAtTop, QWidget *window)
    : QWidget(window), m_variant(variant == 1 || variant == 3 ? variant : 2)
{
    const QSize screen = platform::Device::screenSizePoints();
    const int w = screen.width();
    const bool certification = m_variant == 2;
    const int stripBottom = headerHeight + kStripHeight;

    // The strip, the captions and the arrow lie over the certification row of the screen
    // beneath, so they take that row's place rather than a layout's.
    if (tableAtTop) {
        auto *strip = new QWidget(window);
        strip->setObjectName(QStringLiteral("promptStrip"));
        strip->setGeometry(0, headerHeight, w, kStripHeight);
        if (certification) {
            strip->setAutoFillBackground(true);
            QPalette pal = strip->palette();
            pal.setColor(QPalette::Window, style::white());
            strip->setPalette(pal);
        }
        strip->show();
        strip->raise();
        m_strip = strip;
    }

    if (certification && tableAtTop) {
        auto *go = kit::label(QStringLiteral("去认证"), kit::TextRole::Body, this);
        go->setGeometry(15, headerHeight, w - 20, kStripHeight);
        go->setFont(style::systemFont(14));
        go->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style::kWhite));
        auto *why = kit::label(QStringLiteral("完善资料并认证通过后,学生才可以找到您!"),
                               kit::TextRole::Caption, this);
        why->setGeometry(10, headerHeight, w - 20, kStripHeight);
        why->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        why->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style::kWhite));
        auto *arrow = new QLabel(this);
        arrow->setGeometry(w / 2 - 10, stripBottom + 3, 14, 8);
        arrow->setScaledContents(true);
        arrow->setPixmap(platform::Images::named(QStringLiteral("pop箭头.png"), QSize(14, 8)));
    }

    m_dialog = new QWidget(this);
    m_dialog->setObjectName(QStringLiteral("promptDialog"));
    m_dialog->setStyleSheet(QStringLiteral("QWidget#promptDialog { background: %1; border-radius: 3px; }")
                                .arg(style::kWhite));
    const int boxW = w - 40;
    m_message = new QLabel(m_dialog);
    m_message->setWordWrap(true);
    m_message->setFont(style::systemFont(14));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(style::kText));
    m_message->setTextFormat(Qt::RichText);
    // 15 points between the lines.
    QString html = message(m_variant).toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    m_message->setText(QStringLiteral("<div style=\"line-height: 150%;\">%1</div>").arg(html));
    m_message->setAccessibleName(message(m_variant));
    m_message->setFixedWidth(boxW - 40);
    m_message->adjustSize();
    m_message->setFixedHeight(m_message->height());

    auto *column = new QVBoxLayout(m_dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(20);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(kit::separator(Qt::Horizontal, m_dialog));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_later = dialogButton(laterTitle(m_variant), style::kText, m_dialog);
    m_now = dialogButton(nowTitle(m_variant), style::kGreen, m_dialog);
    buttons->addWidget(m_later, 1);
    buttons->addWidget(kit::separator(Qt::Vertical, m_dialog));
    buttons->addWidget(m_now, 1);
    column->addLayout(buttons);
    // The dialog hangs under the row the prompt points at, so its place follows that row; its
    // height is what its message needs.
    m_dialog->setFixedWidth(boxW);
    m_dialog->move(20, stripBottom + 10);
    m_dialog->adjustSize();

    connect(m_later, &QPushButton::clicked, this, [this] {
        const int v = m_variant;
        remove();
        emit laterClicked(v);
    });
    connect(m_now, &QPushButton::clicked, this, [this] { emit nowClicked(m_variant); });

    if (auto *platformWindow = qobject_cast<platform::Window *>(window))
        platformWindow->addOverlay(this);
    setGeometry(QRect(QPoint(), screen));
    show();
    raise();
}

MePromptOverlay::~MePromptOverlay()
{
    if (m_strip)
        m_strip->deleteLater();
}

void MePromptOverlay::remove()
{
    if (m_strip) {
        m_strip->hide();
        m_strip->deleteLater();
    }
    hide();
    deleteLater();
}

void MePromptOverlay::paintEvent(QPaintEvent *)
{
    // Black at 60 %; every touch outside the buttons lands here and does nothing.
    QPainter p(this);
    p.fillRect(rect(), style::color(style::kBlack, style::kPromptVeilAlpha));
}

}  // namespace mine
