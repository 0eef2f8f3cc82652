#include "shell/BaseScreen.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/model/Codes.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Reachability.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace shell {


const QString BaseScreen::kNoNetworkMessage = QStringLiteral("当前网络不可用，请检查网络连接!");

namespace {

// A screen's title on its green bar: white, as wide as its text while the bar leaves that room
// between its buttons (the bar narrows it to that room), and only then cut short with "…".
class BarTitleLabel final : public QLabel
{
public:
    explicit BarTitleLabel(const QString &title) : QLabel(title)
    {
        setObjectName(QStringLiteral("navTitle"));
        setFont(foundation::style::systemFont(foundation::style::kTitlePoints));
        setAlignment(Qt::AlignCenter);
        setMinimumSize(0, 0);
        setFixedHeight(44);
    }

    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 4, 44};
    }
    QSize minimumSizeHint() const override { return {0, 44}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(foundation::style::white());
        painter.drawText(rect(), Qt::AlignCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

}  // namespace

namespace {

// The host the reachability watch asks about; any well-known, always-reachable host will do.
const QString kWatchedHost = QStringLiteral("www.apple.com");
constexpr int kKeyboardMs = 300;
constexpr int kBackgroundTag = 8888;
constexpr const char *kAccessoryProperty = "kwInputAccessory";
constexpr const char *kAdoptedProperty = "kwAdoptedField";

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

constexpr int kDonePoints = 19;

}  // namespace

BaseScreen::BaseScreen(QWidget *parent) : platform::ViewController(parent) {}

BaseScreen::~BaseScreen()
{
    // Observations end with the screen: nothing may reach it afterwards.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    im::Client::shared().chatManager().removeDelegate(this);
}

QScrollArea *BaseScreen::bgScrollView() const
{
    // Its style sheet (everything in it transparent) is set when a screen first asks for the
    // area: most screens never use it, and a style sheet put the whole screen's first showing
    // through the style-sheet style.
    if (m_bgScrollView && m_bgScrollView->styleSheet().isEmpty())
        m_bgScrollView->setStyleSheet(QStringLiteral("background: transparent;"));
    return m_bgScrollView;
}

QWidget *BaseScreen::bgContentView() const
{
    return m_bgScrollView ? bgScrollView()->widget() : nullptr;
}

void BaseScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::background());
    setPalette(pal);
    addBackgroundVC();

    const QSize screen = platform::Device::screenSizePoints();
    m_bgScrollView = new QScrollArea(this);
    m_bgScrollView->setObjectName(QStringLiteral("bgScrollView"));
    m_bgScrollView->hide();  // a subclass that lays its form out in it adds it to its layout
    m_bgScrollView->setFrameShape(QFrame::NoFrame);
    // A touch on the form area itself must not take the focus from a field.
    m_bgScrollView->setFocusPolicy(Qt::NoFocus);
    // The base places it itself: a layout on the base would be in the way of its subclasses'.
    m_bgScrollView->setGeometry(0, 0, screen.width(), screen.height() - kViewTop);
    m_bgScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bgScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("bgContentView"));
    content->setFixedSize(screen.width(), 605);  // 604.8 points on the phone
    m_bgScrollView->setWidget(content);

    addTap();
    netMonitoring();
    im::Client::shared().chatManager().addDelegate(this);
    if (!m_withoutBackButton)
        setLeftBackButton();
    if (auto *nav = navigationController())
        nav->navigationBar()->setTitleColor(style::white());
}

// The page a page view is recorded under: the screen on top of this screen's navigation stack
// at this moment, which is not always this screen. A push has already put the new screen on
// top when the one below disappears, so that one ends its page view under the pushed screen's
// name (the marketplace's reports count on these names as they are).
QString BaseScreen::currentPageName() const
{
    if (auto *nav = navigationController()) {
        if (platform::ViewController *top = nav->topViewController())
            return top->pageName();
    }
    return pageName();
}

void BaseScreen::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    platform::Analytics::shared().beginPage(currentPageName());
}

void BaseScreen::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    removeTap();
    platform::Analytics::shared().endPage(currentPageName());
}

void BaseScreen::addTap()
{
    if (m_tapInstalled || !m_bgScrollView)
        return;
    m_bgScrollView->viewport()->installEventFilter(this);
    m_bgScrollView->widget()->installEventFilter(this);
    m_tapInstalled = true;
}

void BaseScreen::removeTap()
{
    if (!m_tapInstalled)
        return;
    m_bgScrollView->viewport()->removeEventFilter(this);
    m_bgScrollView->widget()->removeEventFilter(this);
    m_tapInstalled = false;
}

void BaseScreen::removeFirstRespand()
{
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    setViewTop(kViewTop);
}

void BaseScreen::setNavBackgroundColor()
{
    if (auto *nav = navigationController()) {
        nav->navigationBar()->setBackgroundImage(
            platform::Images::withColor(style::green(), nav->navigationBar()->size()));
        nav->navigationBar()->setTitleColor(style::white());
    }
}

platform::ViewController *BaseScreen::getCurrentVC()
{
    platform::Window *window = platform::Window::keyWindow();
    return window ? window->frontViewController() : nullptr;
}

void BaseScreen::setLeftBackButton()
{
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("backButton"));
    button->setAccessibleName(QStringLiteral("返回"));
    kit::style(button, kit::ButtonRole::Plain);
    button->setFixedSize(64, 44);
    auto *arrow = new QLabel(button);
    arrow->setFixedSize(24, 21);
    auto *corner = new QHBoxLayout(button);
    corner->setContentsMargins(0, 10, 0, 0);
    corner->addWidget(arrow, 0, Qt::AlignLeft | Qt::AlignTop);
    arrow->setScaledContents(true);
    arrow->setPixmap(platform::Images::named(QStringLiteral("icon_back@3x.png"), QSize(24, 21)));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(button, &QPushButton::clicked, this, [this] { backToBeforeView(); });
    navigationItem()->setLeftBarItem(button);
}

void BaseScreen::setNavTitle(platform::ViewController *controller, const QString &titleName)
{
    if (!controller)
        return;
    controller->navigationItem()->setTitleView(new BarTitleLabel(titleName));
}

QPushButton *BaseScreen::setRightButton(const QString &title, const QColor &titleColor,
                                        QObject *target)
{
    Q_UNUSED(target);  // the screen itself receives the tap
    // The bar is coloured on every screen that has a right button, and every caller asks for
    // the white of the Light role.
    Q_UNUSED(titleColor);
    constexpr int kPoints = 13;
    auto *button = new QPushButton(title);
    button->setObjectName(QStringLiteral("rightButton"));
    button->setAccessibleName(title);
    const QFont f = style::systemFont(kPoints);
    button->setFont(f);
    kit::styleLook(button, kit::ButtonRole::Light, kPoints);
    button->setFixedHeight(44);
    button->setFixedWidth(QFontMetrics(f).horizontalAdvance(title) + 10);
    connect(button, &QPushButton::clicked, this, [this, button] { clickRightButton(button); });
    navigationItem()->setRightBarItem(button);
    return button;
}

void BaseScreen::backToBeforeView()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void BaseScreen::backToRootVC()
{
    if (auto *nav = navigationController())
        nav->popToRootViewController(true);
}

void BaseScreen::setTitle(const QString &title)
{
    platform::ViewController::setTitle(title);
    addTitleWithTitle(title);
}

void BaseScreen::addTitleWithTitle(const QString &title)
{
    // One look for every title: the bar is green on every screen.
    setNavTitle(this, title);
}

void BaseScreen::addBackgroundVC()
{
    platform::ViewController *top = this;
    if (auto *nav = navigationController(); nav && nav->topViewController())
        top = nav->topViewController();
    auto *background = new QLabel(top);
    background->setObjectName(QStringLiteral("backgroundView"));
    background->setProperty("tag", kBackgroundTag);
    background->setScaledContents(true);
    background->setPixmap(platform::Images::withColor(style::background()));
    // Behind whatever the top screen placed, over its whole area: not part of its layout.
    background->setGeometry(QRect(QPoint(), platform::Device::screenSizePoints()));
    background->setAttribute(Qt::WA_TransparentForMouseEvents);
    background->lower();
    background->show();
}

void BaseScreen::showWhatIsBehind()
{
    setAutoFillBackground(false);
    for (QLabel *background : findChildren<QLabel *>(QStringLiteral("backgroundView"),
                                                      Qt::FindDirectChildrenOnly))
        background->hide();
}

void BaseScreen::drawButtonOnKeyBoard(QWidget *field)
{
    if (!field)
        return;
    // No on-screen keyboard here: the bar stands at the bottom of the window while the field
    // has the focus, where the phone shows it above the keyboard.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("keyboardBar"));
    bar->setAutoFillBackground(true);
    QPalette fill = bar->palette();
    fill.setColor(QPalette::Window, style::color(style::kKeyboardBar));
    bar->setPalette(fill);
    // It stands where the keyboard would be, over the screen: it is placed when a field takes the
    // focus (see eventFilter), not laid out with the form.
    bar->resize(platform::Device::screenSizePoints().width(), 50);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QFrame *rule = kit::separator(Qt::Horizontal, bar);
    QPalette ruleFill = rule->palette();
    ruleFill.setColor(QPalette::Window, style::color(style::kKeyboardRule));
    rule->setPalette(ruleFill);
    column->addWidget(rule);
    // The rest of the bar under the rule, whatever the button's own height.
    auto *rest = new QWidget(bar);
    column->addWidget(rest, 1);
    auto *row = new QHBoxLayout(rest);
    row->setContentsMargins(0, 0, 10, 0);
    row->addStretch();
    QPushButton *done = kit::button(QStringLiteral("完成"), kit::ButtonRole::Link, rest);
    kit::styleLook(done, kit::ButtonRole::Link, kDonePoints);
    done->setObjectName(QStringLiteral("keyboardDone"));
    done->setFixedSize(40, 25);
    row->addWidget(done);
    connect(done, &QPushButton::clicked, this, [this] { dismissKeyBoard(); });
    bar->hide();
    field->setProperty(kAccessoryProperty, QVariant::fromValue<QObject *>(bar));
    field->installEventFilter(this);
}

void BaseScreen::dismissKeyBoard()
{
    if (platform::Window *w = platform::Window::keyWindow())
        w->endEditing(true);
    else if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
}

bool BaseScreen::isiPhone4()
{
    const QString machine = platform::Device::model();
    qCDebug(lcUi) << "machine" << machine;
    return machine.contains(QLatin1String("iPhone3"));
}

void BaseScreen::showHUD(const QString &text)
{
    if (!m_progressHUD)
        m_progressHUD = platform::Hud::showHUDAddedTo(this, true);
    if (m_progressHUD)
        m_progressHUD->setLabelText(text);
}

void BaseScreen::hideHUD()
{
    if (m_progressHUD)
        m_progressHUD->hide(true);
    m_progressHUD = nullptr;
}

void BaseScreen::comleteHUD(const QString &text)
{
    if (!m_progressHUD)
        return;
    m_progressHUD->setCustomImage(platform::Images::named(QStringLiteral("37x-Checkmark.png")));
    m_progressHUD->setMode(platform::Hud::CustomView);
    m_progressHUD->setLabelText(text);
    m_progressHUD->hide(true, 1500);
}

void BaseScreen::netMonitoring()
{
    if (m_watching)
        return;
    m_watching = true;
    connect(&platform::Reachability::shared(), &platform::Reachability::reachabilityChanged, this,
            [this] {
                updateInterfaceWithReachability(
                    int(platform::Reachability::statusForHost(kWatchedHost)));
            });
    platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("show status message"), this,
        [](const platform::Notification &n) { qCDebug(lcUi) << "status message" << n.object; });
    m_status = int(platform::Reachability::statusForHost(kWatchedHost));
}

void BaseScreen::updateInterfaceWithReachability(int status)
{
    m_status = status;
    if (status == platform::Reachability::NotReachable) {
        noNetWork();
        return;
    }
    if (m_tipsButton) {
        m_tipsButton->hide();
        m_tipsButton->deleteLater();
        m_tipsButton = nullptr;
    }
}

void BaseScreen::addNetWorkTips()
{
    auto *button = new QPushButton(QStringLiteral("网络请求失败，请您检查您的网络设置！>"), this);
    button->setObjectName(QStringLiteral("tipsButton"));
    // A strip over the top of whatever the screen shows, not part of its layout.
    button->setGeometry(0, 0, platform::Device::screenSizePoints().width(), 20);
    // A grey strip with a white title: the strip is the button's own fill, no role's face.
    button->setFlat(true);
    button->setFont(style::systemFont(13));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoFillBackground(true);
    QPalette strip = button->palette();
    strip.setColor(QPalette::Button, style::color(style::kTipsBar));
    strip.setColor(QPalette::ButtonText, style::white());
    button->setPalette(strip);
    connect(button, &QPushButton::clicked, this, [this] { showNetWorkTipsContent(); });
    button->show();
    button->raise();
    m_tipsButton = button;
}

void BaseScreen::showNetWorkTipsContent()
{
    if (auto *nav = navigationController())
        nav->pushViewController(new NetworkTipsScreen, true);
}

int BaseScreen::viewTop() const
{
    // The resting place (64 on the phone) is the top of the area screens get, under the bar
    // when there is one and at the window's top when the bar is hidden: returning "to 64"
    // never moves a screen down off its area.
    return kViewTop + y();
}

void BaseScreen::setViewTop(int top, bool animated)
{
    const int from = y();
    const int to = y() + (top - viewTop());
    if (from == to)
        return;
    QPointer<BaseScreen> self = this;
    // The whole screen slides within its area, as the phone lifts a view over the keyboard.
    platform::Animation::run(this, animated ? kKeyboardMs : 0, from, to,
                             [self](double v) {
                                 if (self)
                                     self->move(self->x(), int(v));
                             },
                             {});
}

void BaseScreen::adoptTextField(QLineEdit *field)
{
    if (!field)
        return;
    field->setProperty(kAdoptedProperty, true);
    field->installEventFilter(this);
    connect(field, &QLineEdit::returnPressed, this,
            [this, field] { textFieldShouldReturn(field); });
}

void BaseScreen::textFieldDidBeginEditing(QWidget *field)
{
    const float limit = float(height() - 320);
    const float fieldTop = float(field->y());
    int top = viewTop();
    if (fieldTop > limit)
        top = int(limit - fieldTop);
    setViewTop(top);
}

bool BaseScreen::textFieldShouldReturn(QWidget *field)
{
    setViewTop(kViewTop);
    field->clearFocus();
    return true;
}

bool BaseScreen::checkNetwork()
{
    if (foundation::net::isConnectionAvailable())
        return true;
    foundation::hud::showAlert(kNoNetworkMessage, this);
    return false;
}

void BaseScreen::mousePressEvent(QMouseEvent *event)
{
    // Only a touch on the bare view ends editing; one that a child let through (the scrolling
    // form area, a label) does not, as on the phone.
    QWidget *focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus) && !childAt(event->position().toPoint()))
        focus->clearFocus();
    platform::ViewController::mousePressEvent(event);
}

bool BaseScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tapInstalled && m_bgScrollView &&
        (watched == m_bgScrollView->viewport() || watched == m_bgScrollView->widget()) &&
        event->type() == QEvent::MouseButtonRelease) {
        removeFirstRespand();
    }
    if (auto *field = qobject_cast<QWidget *>(watched)) {
        if (event->type() == QEvent::FocusIn && field->property(kAdoptedProperty).toBool())
            textFieldDidBeginEditing(field);
        if (auto *bar =
                qobject_cast<QWidget *>(field->property(kAccessoryProperty).value<QObject *>())) {
            if (event->type() == QEvent::FocusIn) {
                bar->move(0, height() - bar->height());
                bar->show();
                bar->raise();
            } else if (event->type() == QEvent::FocusOut) {
                bar->hide();
            }
        }
    }
    return platform::ViewController::eventFilter(watched, event);
}

void NetworkTipsScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    const QString title = QStringLiteral("未能连接到互联网");
    platform::ViewController::setTitle(title);
    setNavTitle(this, title);
    auto *text = new QLabel(
        QStringLiteral("您的设备未启用移动网络或Wi-Fi网络\n\n"
                       "如需要连接到互联网，可以参照以下方法：\n"
                       "在设备的“设置”-“无线局域网”设置面板中选择一个可用的Wi-Fi热点接入；\n"
                       "或在“设置”-“蜂窝移动网络”设置面板中启用蜂窝数据。"),
        this);
    kit::style(text, kit::TextRole::Body);
    text->setFont(style::systemFont(14));
    text->setObjectName(QStringLiteral("tipsText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(text);
    column->addStretch(1);
}

}  // namespace shell
