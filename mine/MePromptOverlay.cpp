/*
 * Covers the window with a dim veil and hangs a dialog under a given row, with a message and two
 * buttons chosen by the variant. The constructor first normalises the variant and, when the tab
 * rests at its top, lays a separate strip on the window over the certification row. It then builds
 * a column of spacing or captions, the pointer and the dialog, registers with `platform::Window`
 * and shows itself over the whole screen. Taps become signals, and only "later" removes the
 * overlay. The strip is a child of the window, not of the overlay, so `remove` and the destructor
 * delete it separately.
 */
#include "mine/MePromptOverlay.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/Images.h"
#include "platform/ui/Window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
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

// The strip covers the certification row, a plain row.
constexpr int kStripHeight = style::kRowHeight;
constexpr int kDialogButtonHeight = 44;
constexpr int kButtonPoints = 16;

// The dialog's white face shows through its buttons: a body-coloured "later", a green "now".
QPushButton *dialogButton(const QString &title, kit::ButtonRole role, QWidget *parent)
{
    // The expanding policy makes the two buttons split the row equally around the separator
    // between them.
    auto *b = kit::button(title, role, parent);
    kit::styleLook(b, role, kButtonPoints);
    b->setFixedHeight(kDialogButtonHeight);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

}  // namespace

// Any variant other than 1 or 3 gets the certification text, matching the constructor's mapping to
// 2.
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
    // The same three-way choice as `message`: 1, 3, then everything else.
    return variant == 1 ? QStringLiteral("稍后体验")
                        : variant == 3 ? QStringLiteral("稍后登录") : QStringLiteral("稍后认证");
}

QString MePromptOverlay::nowTitle(int variant)
{
    return variant == 1 ? QStringLiteral("立即体验")
                        : variant == 3 ? QStringLiteral("立即登录") : QStringLiteral("立即认证");
}

MePromptOverlay::MePromptOverlay(int variant, int rowTop, bool tableAtTop, QWidget *window)
    : QWidget(window), m_variant(variant == 1 || variant == 3 ? variant : 2)
{
    const QSize screen = platform::Device::screenSizePoints();
    const int w = screen.width();
    const bool certification = m_variant == 2;
    const int stripBottom = rowTop + kStripHeight;

    // The strip belongs to the window, not to this overlay: it lies over the certification row
    // of the screen beneath, so it takes that row's place rather than a layout's.
    if (tableAtTop) {
        auto *strip = new QWidget(window);
        strip->setObjectName(QStringLiteral("promptStrip"));
        strip->setGeometry(0, rowTop, w, kStripHeight);
        // Only the certification variant fills the strip white; the others leave it with no filled
        // background.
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

    auto *column = new QVBoxLayout(this);
    // The overlay sits at the window's origin, so a top margin of `rowTop` puts the first item of
    // the column exactly over the strip.
    column->setContentsMargins(0, rowTop, 0, 0);
    column->setSpacing(0);
    // Without the captions, equal spacing keeps the dialog at the same height.
    if (certification && tableAtTop) {
        // The captions read across the highlighted row; the pointer under it is painted.
        auto *captions = new QHBoxLayout;
        captions->setContentsMargins(15, 0, 10, 0);
        auto *go = kit::label(QStringLiteral("去认证"), kit::TextRole::OnPicture, this);
        go->setFont(style::systemFont(14));
        auto *why = kit::label(QStringLiteral("完善资料并认证通过后,学生才可以找到您!"),
                               kit::TextRole::OnPicture, this);
        why->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        captions->addWidget(go);
        captions->addWidget(why, 1);
        auto *captionRow = new QWidget(this);
        captionRow->setFixedHeight(kStripHeight);
        captionRow->setLayout(captions);
        column->addWidget(captionRow);
        // A 14×8 rectangle 3 points below the strip. For example, with a width of 375 its left
        // edge is 177. The image is scaled to exactly that size with a pixel ratio of 1, so it
        // paints at 14×8.
        m_pointer = QRect(w / 2 - 10, stripBottom + 3, 14, 8);
        m_pointerPicture = QPixmap::fromImage(
            platform::Images::named(QStringLiteral("pop箭头.png"), m_pointer.size())
                .toImage()
                .scaled(m_pointer.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_pointerPicture.setDevicePixelRatio(1);
    } else {
        column->addSpacing(kStripHeight);
    }
    column->addSpacing(10);

    m_dialog = new QWidget(this);
    m_dialog->setObjectName(QStringLiteral("promptDialog"));
    m_dialog->setStyleSheet(QStringLiteral("QWidget#promptDialog { background: %1; border-radius: 3px; }")
                                .arg(style::kWhite));
    const int boxW = w - 40;
    m_message = new QLabel(m_dialog);
    m_message->setWordWrap(true);
    kit::style(m_message, kit::TextRole::Body);
    m_message->setFont(style::systemFont(14));
    m_message->setTextFormat(Qt::RichText);
    // 15 points between the lines.
    QString html = message(m_variant).toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    m_message->setText(QStringLiteral("<div style=\"line-height: 150%;\">%1</div>").arg(html));
    // Assistive tools get the plain message rather than the HTML.
    m_message->setAccessibleName(message(m_variant));
    // The label is `w` minus 80 wide, 295 for a width of 375. `adjustSize` wraps it, and freezing
    // that height makes the dialog's height follow the wrapped text.
    m_message->setFixedWidth(boxW - 40);
    m_message->adjustSize();
    m_message->setFixedHeight(m_message->height());

    auto *inside = new QVBoxLayout(m_dialog);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    inside->addSpacing(20);
    inside->addWidget(m_message, 0, Qt::AlignHCenter);
    inside->addSpacing(20);
    inside->addWidget(kit::separator(Qt::Horizontal, m_dialog));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_later = dialogButton(laterTitle(m_variant), kit::ButtonRole::Plain, m_dialog);
    m_now = dialogButton(nowTitle(m_variant), kit::ButtonRole::Text, m_dialog);
    buttons->addWidget(m_later, 1);
    buttons->addWidget(kit::separator(Qt::Vertical, m_dialog));
    buttons->addWidget(m_now, 1);
    inside->addLayout(buttons);
    // The dialog hangs under the row the prompt points at; its height is what its message needs.
    m_dialog->setFixedWidth(boxW);
    column->addWidget(m_dialog, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The variant is read before `remove()`, which hides the overlay and schedules its deletion.
    // The signal is emitted afterwards, so receivers find the overlay already hidden.
    connect(m_later, &QPushButton::clicked, this, [this] {
        const int v = m_variant;
        remove();
        emit laterClicked(v);
    });
    // "Now" leaves the overlay in place for its owner to remove.
    connect(m_now, &QPushButton::clicked, this, [this] { emit nowClicked(m_variant); });

    // Only a `platform::Window` is told about the overlay; any other parent just holds it as a
    // child.
    if (auto *platformWindow = qobject_cast<platform::Window *>(window))
        platformWindow->addOverlay(this);
    setGeometry(QRect(QPoint(), screen));  // the veil covers the whole screen, bars included
    show();
    raise();
}

MePromptOverlay::~MePromptOverlay()
{
    // `m_strip` is a `QPointer`, so a strip already deleted reads as null here.
    if (m_strip)
        m_strip->deleteLater();
}

void MePromptOverlay::remove()
{
    if (m_strip) {
        // Hidden at once, because `deleteLater` waits for the event loop.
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
    // The pointer exists only in the certification variant at the top; otherwise the rectangle is
    // empty.
    if (!m_pointer.isEmpty())
        p.drawPixmap(m_pointer.topLeft(), m_pointerPicture);
}

}  // namespace mine
