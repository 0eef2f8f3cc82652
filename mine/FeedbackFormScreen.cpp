/*
 * Lets the teacher type an opinion capped at `kLimit` characters, with a live count of what is
 * left, and submit it through `api::feedback` from the right bar button. Every edit runs through
 * `textChanged`, which trims overflow and then refreshes the counter. `completeButtonAction`
 * checks for a pending call, empty text and connectivity before it disables the button, covers the
 * screen with a loading overlay and sends. `endSending` undoes both when the reply comes, whatever
 * it says. `viewDidLoad` must run before any of this, since those methods use the widgets it
 * creates.
 */
#include "mine/FeedbackFormScreen.h"

#include "foundation/net/Connectivity.h"
#include "foundation/ui/AnimatedImage.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/InsetLabel.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WidgetFactory.h"
#include "mine/MineApi.h"
#include "platform/core/Device.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::ui::InsetLabel;
using foundation::ui::LoadingOverlay;
using foundation::ui::PlaceholderTextEdit;

FeedbackFormScreen::FeedbackFormScreen(QWidget *parent) : BaseScreen(parent) {}

void FeedbackFormScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setNavTitle(this, QStringLiteral("意见反馈"));
    setTitle(QStringLiteral("意见反馈"));
    m_submit = foundation::widgets::createRightBarButtonItemWithTitle(
        QStringLiteral("提交"), this, [this] { completeButtonAction(); });
    m_submit->setObjectName(QStringLiteral("submitButton"));
    navigationItem()->setRightBarItem(m_submit);

    const QSize screen = platform::Device::screenSizePoints();
    auto *area = new QWidget(this);
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, style::white());
    area->setPalette(pal);
    // A quarter of the screen's height in points; for example, 812 gives 203.
    area->setFixedHeight(screen.height() / 4);

    m_text = new PlaceholderTextEdit(area);
    m_text->setObjectName(QStringLiteral("feedbackText"));
    m_text->setFont(style::systemFont(15));
    m_text->setFrameShape(QFrame::NoFrame);
    kit::style(m_text, kit::FieldRole::Bare);
    m_text->setPlaceholder(QStringLiteral("   请告诉我们您的意见或建议"));
    m_text->setPlaceholderTextColor(style::secondary());
    m_text->setYOffest(7);
    m_text->installEventFilter(this);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(m_text);
    connect(m_text, &QPlainTextEdit::textChanged, this, &FeedbackFormScreen::textChanged);

    m_counter = new InsetLabel(this);
    m_counter->setObjectName(QStringLiteral("feedbackCounter"));
    m_counter->setFixedHeight(20);
    kit::style(m_counter, kit::TextRole::Hint);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setInsets({0, 0, 0, 10});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    column->addWidget(area);
    column->addWidget(m_counter);
    column->addStretch(1);
    // Shows the full count at once, "剩余200字" for an empty field.
    updateCounter();
}

bool FeedbackFormScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The return key closes the keyboard and enters no line break.
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_text->clearFocus();
            return true;
        }
    }
    return BaseScreen::eventFilter(watched, event);
}

void FeedbackFormScreen::textChanged()
{
    // `setPlainText` below emits `textChanged` again; the flag stops that nested call from cutting
    // and counting a second time.
    if (m_cutting)
        return;
    const QString text = m_text->toPlainText();
    // `size()` counts UTF-16 units, so an emoji counts as two toward the limit. For example, 201
    // units are cut back to at most 200.
    if (text.size() > kLimit) {
        // Cut to the limit without splitting an emoji, the cursor at the end.
        m_cutting = true;
        m_text->setPlainText(foundation::ui::editRules::cutToLength(text, kLimit));
        m_text->moveCursor(QTextCursor::End);
        m_cutting = false;
    }
    updateCounter();
}

void FeedbackFormScreen::updateCounter()
{
    // `qMax` keeps the count at zero or above; for example, 150 units leave 50.
    const int left = qMax(0, kLimit - int(m_text->toPlainText().size()));
    m_counter->setText(QStringLiteral("剩余%1字").arg(left));
}

void FeedbackFormScreen::completeButtonAction()
{
    m_text->clearFocus();
    // A tap while a send is pending only closes the keyboard.
    if (m_call.isPending())
        return;
    const QString text = m_text->toPlainText();
    if (text.isEmpty()) {
        platform::AlertController::showMessage(QString(), QStringLiteral("请填写意见或建议"));
        return;
    }
    if (!foundation::net::isConnectionAvailable()) {
        platform::AlertController::showMessage(QString(), kNoNetworkMessage);
        return;
    }
    m_submit->setEnabled(false);
    // `m_loading` is a `QPointer`, so an overlay deleted elsewhere reads as null in `endSending`.
    m_loading = new LoadingOverlay(rect(), this);
    m_loading->show();
    m_loading->raise();
    m_call = api::feedback(text, [this](const api::ApiResult &reply) {
        endSending();
        // A lost or unanswered reply shows nothing; `endSending` has already re-enabled the
        // button.
        if (reply.outcome == api::ApiResult::Outcome::TransportFailed || !reply.answered())
            return;  // the text stays for another try
        if (reply.code == api::ApiResult::kSuccess) {
            foundation::hud::showMessage(QStringLiteral("提交成功"));
            if (auto *nav = navigationController())
                nav->popViewController(true);
        } else {
            foundation::hud::showMessage(QStringLiteral("提交失败"));
        }
    });
}

void FeedbackFormScreen::endSending()
{
    if (m_loading) {
        // The animation is stopped before `deleteLater`, because deletion waits for the event
        // loop.
        m_loading->gifView()->stopGif();
        m_loading->deleteLater();
    }
    m_loading = nullptr;
    m_submit->setEnabled(true);
}

}  // namespace mine
