/*
 * A complaint form. Four option buttons, tagged 1, 2, 3 and 5, pick a reason, and tag 5 reveals a
 * text box for a reason of one's own. clickSubmit checks for a choice, a real reason, and the
 * order, teacher and hours plus the session's user id. It then shows a loading overlay and sends
 * saveComplaint. On success the screen is popped; on failure an error shows and the form is kept.
 * While the text box has focus, the scroll area moves up by liftFor's amount; losing focus,
 * Return, or a press on the screen moves it back down.
 */
#include "orders/LessonComplaintScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orders {

namespace net = foundation::net;
namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

// The tags skip 4, so the buttons are found by their "tag" property, not by their position.
struct Option {
    int tag;
    const char *text;
};
constexpr Option kOptions[] = {
    {1, "老师没来授课"}, {2, "协商时间出现问题"}, {3, "不喜欢老师的授课风格"}, {5, "其他"}};

}  // namespace

// A linear search over the buttons' "tag" property; a tag not in kOptions, such as 4, gives null.
QPushButton *LessonComplaintScreen::optionButton(int tag) const
{
    for (QPushButton *b : m_options) {
        if (b->property("tag").toInt() == tag)
            return b;
    }
    return nullptr;
}

// Takes physical pixels: 640x960 or 320x480 give a lift of 180 points, and every other size gives
// 60.
int LessonComplaintScreen::liftFor(const QSize &pixels)
{
    // A 3.5-inch screen has the least room above the keyboard.
    return pixels == QSize(640, 960) || pixels == QSize(320, 480) ? 180 : 60;
}

void LessonComplaintScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("取消确定理由"));
    creatViews();
}

void LessonComplaintScreen::creatViews()
{
    // 0 means no option is chosen; clickSubmit refuses to send until a tap sets a tag.
    m_selectIndex = 0;
    m_backview = new QScrollArea(this);
    m_backview->setObjectName(QStringLiteral("backview"));
    m_backview->setFrameShape(QFrame::NoFrame);
    m_backview->setWidgetResizable(true);
    m_backview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("bgview"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, style::white());
    panel->setPalette(pal);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(style::kMargin, 10, style::kMargin, 10);
    column->setSpacing(0);

    for (const Option &o : kOptions) {
        auto *b = new QPushButton(QString::fromUtf8(o.text), panel);
        b->setProperty("tag", o.tag);
        b->setObjectName(QStringLiteral("option%1").arg(o.tag));
        b->setAccessibleName(b->text());
        kit::styleLook(b, kit::ButtonRole::ChoiceLeft, 18);
        b->setFixedHeight(40);
        b->setIcon(QIcon(foundation::images::imageNamed(QStringLiteral("单选按钮1"))));
        // Each button passes its tag, not its index, so clickSelectButton receives 1, 2, 3 or 5.
        connect(b, &QPushButton::clicked, this, [this, tag = o.tag] { clickSelectButton(tag); });
        column->addWidget(b);
        m_options.append(b);
    }

    m_contentView = new foundation::ui::PlaceholderTextEdit(panel);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // clickSubmit compares the typed text against this same placeholder string.
    m_contentView->setPlaceholder(QString::fromUtf8(kPlaceholder));
    m_contentView->setPlaceholderTextColor(foundation::style::color(foundation::style::kHintLight));
    m_contentView->setFont(style::systemFont(18));
    m_contentView->setFixedHeight(150);
    kit::style(m_contentView, kit::FieldRole::Boxed);
    // The filter lets the screen handle the box's focus changes and its Return key.
    m_contentView->installEventFilter(this);
    drawButtonOnKeyBoard(m_contentView);
    // Hidden until "其他" (tag 5) is chosen.
    m_contentView->hide();
    column->addSpacing(10);
    column->addWidget(m_contentView);
    column->addSpacing(20);

    m_tureBtn = kit::button(QStringLiteral("确定"), kit::ButtonRole::Primary, panel);
    m_tureBtn->setObjectName(QStringLiteral("tureBtn"));
    m_tureBtn->setFixedHeight(44);
    connect(m_tureBtn, &QPushButton::clicked, this, &LessonComplaintScreen::clickSubmit);
    column->addWidget(m_tureBtn);
    column->addSpacing(20);
    auto *noteTitle = kit::label(QStringLiteral("温馨提示："), kit::TextRole::Secondary, panel);
    column->addWidget(noteTitle);
    auto *note = kit::label(QStringLiteral("提交取消确认理由后，知屿工作人员会尽快给您联系并进行协调，请耐心等待。"),
                            kit::TextRole::Secondary, panel);
    note->setWordWrap(true);
    note->setMinimumHeight(60);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(note);
    column->addStretch();
    m_backview->setWidget(panel);
    // Placed by hand: the whole form is lifted above the keyboard while the reason is typed.
    m_backview->setGeometry(rect());
}

// Keeps the vertical offset of -m_lift, so a resize while the form is lifted leaves it raised.
void LessonComplaintScreen::resizeEvent(QResizeEvent *event)
{
    BaseScreen::resizeEvent(event);
    if (m_backview)
        m_backview->setGeometry(0, -m_lift, width(), height());
}

void LessonComplaintScreen::clickSelectButton(int tag)
{
    m_selectIndex = tag;
    // Only tag 5 shows the box. Any other choice first drops the box's focus, and through the
    // FocusOut filter that lowers the form before the box hides.
    if (tag == 5) {
        m_contentView->show();
    } else {
        m_contentView->clearFocus();
        m_contentView->hide();
    }
    // Every button's icon and "selected" property are reset, so only the tapped tag shows as
    // checked.
    for (QPushButton *b : std::as_const(m_options)) {
        const bool chosen = b->property("tag").toInt() == tag;
        b->setIcon(QIcon(foundation::images::imageNamed(chosen ? QStringLiteral("单选按钮2")
                                                               : QStringLiteral("单选按钮1"))));
        b->setProperty("selected", chosen);
    }
}

void LessonComplaintScreen::clickSubmit()
{
    // A tap while the complaint is being sent does nothing.
    if (m_complainCall.isPending())
        return;
    QString reason;
    // Tag 5 takes the typed text and the other tags take their fixed text; with no choice (0), no
    // tag matches and the reason stays empty.
    for (const Option &o : kOptions) {
        if (o.tag == m_selectIndex)
            reason = o.tag == 5 ? m_contentView->text() : QString::fromUtf8(o.text);
    }
    if (m_selectIndex == 0) {
        foundation::hud::showAlert(QStringLiteral("请选择拒绝理由"));
        return;
    }
    // Text equal to the placeholder counts as no reason at all.
    if (reason.isEmpty() || reason == QString::fromUtf8(kPlaceholder)) {
        foundation::hud::showAlert(QStringLiteral("请输入理由"));
        return;
    }
    const QString studentId =
        foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id"));
    // The complaint needs the order, the teacher, the hours and the student; without one of
    // them the server could not file it.
    if (m_orderId.isEmpty() || m_teacherId.isEmpty() || m_hoursStr.isEmpty() || studentId.isEmpty()) {
        foundation::hud::showAlert(QStringLiteral("订单信息不完整，无法提交"));
        return;
    }
    const QSize screen = platform::Device::screenSizePoints();
    // The overlay covers the screen less 49 points at the bottom. It goes on the key window when
    // there is one, otherwise on the screen itself.
    m_loading = new foundation::ui::LoadingOverlay(QRect(0, 0, screen.width(), screen.height() - 49));
    if (platform::Window *window = platform::Window::keyWindow())
        m_loading->setParent(window);
    else
        m_loading->setParent(this);
    m_loading->show();
    m_loading->raise();
    // The stored call is what makes isPending() turn away repeat taps until the answer arrives.
    m_complainCall = ordersApi::saveComplaint({m_hoursStr, reason, m_orderId, m_teacherId},
                                              [this](const net::ApiResult &r) {
        // The overlay is removed first, whatever the outcome.
        stopLoading();
        if (r.succeeded()) {
            foundation::hud::showMessage(QStringLiteral("提交成功"));
            if (auto *nav = navigationController())
                nav->popViewController(true);
            return;
        }
        // The reason stays as entered, for another try; the teacher learns why it failed.
        if (r.answered())
            foundation::hud::showError(r.message(QStringLiteral("提交失败")), this);
        else
            foundation::hud::showError(QStringLiteral("网络连接失败"), this);
    });
}

void LessonComplaintScreen::stopLoading()
{
    // m_loading is a QPointer, so an overlay already destroyed with its parent reads as null.
    // Setting it to null right away makes isLoadingShown false before the deferred delete runs.
    if (m_loading)
        m_loading->deleteLater();
    m_loading = nullptr;
}

void LessonComplaintScreen::endEditing()
{
    // Resets the lift directly as well, because clearFocus sends no FocusOut when the box had no
    // focus.
    m_contentView->clearFocus();
    m_lift = 0;
    m_backview->move(0, 0);
}

bool LessonComplaintScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_contentView) {
        if (event->type() == QEvent::FocusIn) {
            const QScreen *s = QGuiApplication::primaryScreen();
            const QSize points = platform::Device::screenSizePoints();
            const qreal ratio = s ? s->devicePixelRatio() : 1.0;
            // Points times the device pixel ratio gives pixels; 320x480 points at ratio 2 become
            // 640x960, for a lift of 180. With no primary screen the ratio is taken as 1.
            m_lift = liftFor((QSizeF(points) * ratio).toSize());
            m_backview->move(0, -m_lift);
        } else if (event->type() == QEvent::FocusOut) {
            m_lift = 0;
            m_backview->move(0, 0);
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The return key closes the keyboard; the reason stays on one paragraph.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                endEditing();
                // Returning true swallows the key, so no line break enters the reason.
                return true;
            }
        }
    }
    return BaseScreen::eventFilter(watched, event);
}

void LessonComplaintScreen::mousePressEvent(QMouseEvent *event)
{
    // A press that reaches the screen itself, outside the buttons and the box, closes editing
    // before the default handling.
    endEditing();
    BaseScreen::mousePressEvent(event);
}

}  // namespace orders
