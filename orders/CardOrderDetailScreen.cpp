/*
 * Shows one order of lesson hours and acts on it. The opener sets the order, the source and the
 * delete callback before the screen loads, because viewDidLoad builds every row and the bottom bar
 * from m_order once and then asks the source for the detail, whose reply fills only the
 * description label. The bar's buttons depend on whether the order is paid: further hours go
 * through a ContinueCoursePopup that calls back into this screen, and cancelling goes through a
 * confirmation that hands the work to the opener's callback. Each request covers the screen with a
 * loading overlay that is removed when the reply arrives.
 */
#include "orders/CardOrderDetailScreen.h"

#include "orders/ContinueCoursePopup.h"

#include "foundation/core/LeadingNumber.h"
#include "foundation/model/TeacherSummary.h"
#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orders {

namespace net = foundation::net;
namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

// Shown whenever a request fails at the transport level.
const QString kNetworkFailed = QStringLiteral("网络连接失败");

// A field whose key was missing holds an invalid QVariant and shows as "", so a missing
// total_hours, for example, renders as "小时" rather than failing.
QString textOf(const QVariant &v) { return v.isValid() ? v.toString() : QString(QLatin1String("")); }

// A label of the detail: body text, or muted captions and remarks, at the detail's own sizes.
QLabel *coloured(const QString &text, const char *color, int points, QWidget *parent)
{
    // Starts from the body text role, then overrides the point size and the text colour through
    // the palette, so the kit's role sets only what the override leaves alone.
    QLabel *label = kit::label(text, kit::TextRole::Body, parent);
    label->setFont(style::systemFont(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style::color(color));
    label->setPalette(palette);
    return label;
}

// A white row of the detail table.
QWidget *whiteRow(QWidget *parent, int height)
{
    // The fixed height keeps each row the same size inside the scroll area whatever its labels
    // need; autoFillBackground is required for the white palette colour to be painted at all.
    auto *row = new QWidget(parent);
    row->setAutoFillBackground(true);
    QPalette pal = row->palette();
    pal.setColor(QPalette::Window, style::white());
    row->setPalette(pal);
    row->setFixedHeight(height);
    return row;
}

// The teacher row: tapped as a whole.
class TappableRow final : public QWidget
{
public:
    // An empty callback is allowed; the row then only shows the pointing cursor.
    TappableRow(std::function<void()> tapped, QWidget *parent)
        : QWidget(parent), m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, style::white());
        setPalette(pal);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acting on release, and only inside the row, lets a press that is dragged off the row
        // cancel the tap.
        if (rect().contains(event->position().toPoint()) && m_tapped)
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

}  // namespace

// Binds both requests to the marketplace API; setSource can replace them, but it must be called
// before the screen loads, since viewDidLoad sends the detail request at once.
CardOrderDetailScreen::Source CardOrderDetailScreen::Source::marketplace()
{
    Source s;
    s.detail = [](const QString &id, net::ApiCallback done) {
        return ordersApi::cardOrderDetail(id, std::move(done));
    };
    s.continueOrder = [](const QString &id, qint64 hours, net::ApiCallback done) {
        return ordersApi::continueOrder(id, hours, std::move(done));
    };
    return s;
}

CardOrderDetailScreen::CardOrderDetailScreen(QWidget *parent)
    : BaseScreen(parent), m_source(Source::marketplace())
{}

CardOrderDetailScreen::~CardOrderDetailScreen()
{
    // The popup does not have to be this screen's child: it may sit on the key window's overlay,
    // or have no parent after it is closed, so the screen schedules its deletion itself.
    if (m_continue)
        m_continue->deleteLater();
}

ContinueCoursePopup *CardOrderDetailScreen::continueCourseAlertView() const { return m_continue; }

foundation::ui::ConfirmPopup *CardOrderDetailScreen::informationAlterView() const { return m_confirm; }

QString CardOrderDetailScreen::payWayString() const
{
    // Combines the detail's pay way with the order's own status; before the detail arrives,
    // m_detail still holds its default way.
    return ordersApi::payWayText(m_detail.way, textOf(m_order.status));
}

QString CardOrderDetailScreen::value(const QString &title) const
{
    // A title with no row gives an empty string. Titles double as keys, so a second row with the
    // same title would replace the first in the lookup.
    const QLabel *label = m_values.value(title);
    return label ? label->text() : QString();
}

void CardOrderDetailScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("订单详情"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The rows scroll vertically only; the bar stays fixed below them and is never scrolled away.
    m_table = new QScrollArea(this);
    m_table->setObjectName(QStringLiteral("mainTableView"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setWidgetResizable(true);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    createRows(content);
    m_table->setWidget(content);
    // With the viewport and the content unfilled, the gaps between the white rows show the
    // screen's own background.
    m_table->viewport()->setAutoFillBackground(false);
    column->addWidget(m_table, 1);
    // Must run before the next line, which reaches the bar through the pay button's parent.
    createBar();
    column->addWidget(m_payButton->parentWidget());

    // Sent last so that the description label exists by the time the reply is handled.
    orderDetailWithOrderId(textOf(m_order.orderId));
}

void CardOrderDetailScreen::createRows(QWidget *content)
{
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Each value label is registered under its title in m_values and also named after it, which is
    // how value(title) finds it; a dashed row is followed by a separator line.
    const auto valueRow = [&](const QString &title, const QString &value, bool dashed) {
        QWidget *row = whiteRow(content, 44);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
        line->addWidget(coloured(title, style::kMuted, 14, row));
        line->addStretch();
        QLabel *v = coloured(value, style::kText, 14, row);
        v->setObjectName(title);
        line->addWidget(v);
        m_values.insert(title, v);
        rows->addWidget(row);
        if (dashed)
            rows->addWidget(kit::separator(Qt::Horizontal, content));
    };
    const auto gap = [&] { rows->addSpacing(10); };
    const CardOrder &o = m_order;

    valueRow(QStringLiteral("订单号"), textOf(o.orderId), false);
    gap();

    // The hours card: badge, hours, the detail's description, and the amount in whole yuan.
    QWidget *card = whiteRow(content, 70);
    auto *cardLine = new QHBoxLayout(card);
    cardLine->setContentsMargins(style::kMargin, 8, style::kMargin, 8);
    cardLine->setSpacing(10);
    auto *badge = kit::label(QStringLiteral("课时卡"), kit::TextRole::KindTag, card);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(50, 22);
    cardLine->addWidget(badge, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // The hours and the amount come from the order handed in, not from the detail reply; only the
    // description below them waits for the reply.
    m_hoursLabel = coloured(QStringLiteral("%1小时").arg(textOf(o.total_hours)), style::kText, 16, card);
    m_hoursLabel->setObjectName(QStringLiteral("hoursLabel"));
    m_bodyLabel = coloured(QString(), style::kMuted, 12, card);
    m_bodyLabel->setObjectName(QStringLiteral("bodyLabel"));
    m_bodyLabel->setWordWrap(true);
    texts->addWidget(m_hoursLabel);
    texts->addWidget(m_bodyLabel);
    cardLine->addLayout(texts, 1);
    // Read as cents, so a fraction of a yuan rounds exactly; an amount that is no number shows
    // as it came rather than as 0.
    const auto cents = ordersApi::amountCents(textOf(o.amount));
    m_amountLabel = coloured(cents ? QStringLiteral("%1元").arg(ordersApi::wholeYuan(*cents))
                                   : QStringLiteral("%1元").arg(textOf(o.amount)),
                             style::kGreen, 18, card);
    m_amountLabel->setObjectName(QStringLiteral("amountLabel"));
    m_amountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cardLine->addWidget(m_amountLabel);
    rows->addWidget(card);
    gap();

    // The lambda captures this, which is sound because the row is a child of the screen's content
    // and is destroyed with it.
    auto *teacher = new TappableRow([this] { teacherClicked(); }, content);
    teacher->setObjectName(QStringLiteral("teacherRow"));
    teacher->setFixedHeight(70);
    teacher->setAccessibleName(textOf(o.teacherName));
    m_teacherRow = teacher;
    auto *teacherLine = new QHBoxLayout(teacher);
    teacherLine->setContentsMargins(style::kMargin, 10, style::kMargin, 10);
    teacherLine->setSpacing(10);
    auto *avatar = new QLabel(teacher);
    avatar->setFixedSize(50, 50);
    avatar->setScaledContents(true);
    // Loads avatar_new after rewriting its URL, with laoshi.png shown until the image arrives or
    // when it cannot be loaded.
    platform::ImageLoader::shared().setImage(avatar,
                                             foundation::webImage::replaceUrl(textOf(o.avatar_new)),
                                             foundation::images::imageNamed(QStringLiteral("laoshi.png")));
    teacherLine->addWidget(avatar);
    auto *names = new QVBoxLayout;
    auto *name = coloured(textOf(o.teacherName), style::kText, 15, teacher);
    name->setObjectName(QStringLiteral("TeacherNameLabel"));
    names->addWidget(name);
    names->addWidget(coloured(textOf(o.subjectName), style::kMuted, 13, teacher));
    teacherLine->addLayout(names, 1);
    rows->addWidget(teacher);
    gap();

    // The order time is update_time passed through exchangeTime.
    valueRow(QStringLiteral("下单时间"), ordersApi::exchangeTime(textOf(o.update_time)), true);
    valueRow(QStringLiteral("订单状态"), o.isPaid() ? QStringLiteral("已支付") : QStringLiteral("待支付"),
             false);
    gap();
    valueRow(QStringLiteral("单价"), QStringLiteral("%1元/小时").arg(textOf(o.unit_price)), true);
    valueRow(QStringLiteral("购买时长"), QStringLiteral("%1小时").arg(textOf(o.total_hours)), true);
    // This row shows the amount as the server sent it, whereas the card above shows it converted
    // to whole yuan.
    valueRow(QStringLiteral("总课时费"), QStringLiteral("%1元").arg(textOf(o.amount)), false);
    rows->addStretch();
}

void CardOrderDetailScreen::createBar()
{
    QWidget *bar = whiteRow(this, 50);
    bar->setObjectName(QStringLiteral("operateView"));
    auto *line = new QHBoxLayout(bar);
    line->setContentsMargins(style::kMargin, 5, style::kMargin, 5);
    line->setSpacing(10);
    line->addStretch();
    // Paid orders get continue and view buttons; unpaid ones get cancel and pay. The choice is
    // made once at load, so a later change of status does not rebuild the bar.
    if (m_order.isPaid()) {
        m_otherButton = kit::button(QStringLiteral("查看课程"), kit::ButtonRole::Secondary, bar);
        m_otherButton->setObjectName(QStringLiteral("myScheduButton"));
        m_payButton = kit::button(QStringLiteral("续课"), kit::ButtonRole::Primary, bar);
        connect(m_otherButton, &QPushButton::clicked, this, &CardOrderDetailScreen::myClassClick);
        connect(m_payButton, &QPushButton::clicked, this, &CardOrderDetailScreen::goOnBuyButtonClick);
    } else {
        m_otherButton = kit::button(QStringLiteral("取消订单"), kit::ButtonRole::Secondary, bar);
        m_otherButton->setObjectName(QStringLiteral("canCelButton"));
        m_payButton = kit::button(QStringLiteral("立即支付"), kit::ButtonRole::Primary, bar);
        connect(m_otherButton, &QPushButton::clicked, this, &CardOrderDetailScreen::cancelClick);
        connect(m_payButton, &QPushButton::clicked, this, &CardOrderDetailScreen::payClick);
        // Paid offline already: nothing left to pay here.
        m_payButton->setEnabled(textOf(m_order.isxxzf) != QLatin1String("1"));
    }
    m_payButton->setObjectName(QStringLiteral("payButton"));
    // The stretch added first pushes both fixed-width buttons to the right end of the bar.
    for (QPushButton *b : {m_otherButton, m_payButton}) {
        b->setFixedWidth(110);
        line->addWidget(b);
    }
}

void CardOrderDetailScreen::startLoading()
{
    // Only one overlay at a time, so overlapping requests share it and the first reply removes it.
    if (m_loading)
        return;
    const QSize screen = platform::Device::screenSizePoints();
    // The overlay covers the screen's width and the screen's height less 64 points.
    m_loading = new foundation::ui::LoadingOverlay(
        QRect(0, 0, screen.width(), screen.height() - 64), this);
    m_loading->show();
    m_loading->raise();
}

void CardOrderDetailScreen::stopLoading()
{
    // deleteLater rather than delete, because this may run inside a network callback; clearing the
    // QPointer lets isLoadingShown report false at once.
    if (m_loading)
        m_loading->deleteLater();
    m_loading = nullptr;
}

void CardOrderDetailScreen::orderDetailWithOrderId(const QString &orderId)
{
    startLoading();
    // The returned call is kept in m_detailCall for as long as the screen lives.
    m_detailCall = m_source.detail(orderId, [this](const net::ApiResult &r) {
        stopLoading();
        // A transport failure only shows a message; the rows keep what the order provided.
        if (r.outcome == net::ApiResult::Outcome::TransportFailed) {
            qCInfo(lcUi) << "订单请求失败";
            foundation::hud::showMessage(kNetworkFailed, this);
            return;
        }
        if (r.body.isEmpty())
            return;  // a reply without a body changes nothing
        // Every outcome other than a transport failure whose reply has a body is read as a detail;
        // the result replaces m_detail, and only the description label is refreshed from it.
        m_detail = ordersApi::readCardOrderDetail(r);
        m_bodyLabel->setText(m_detail.bodyStr);
        qCInfo(lcUi).noquote() << "pay ways:" << payWayString();
    });
}

void CardOrderDetailScreen::goOnBuyButtonClick()
{
    // Further hours are offered only for a paid order, whatever calls this method.
    if (!m_order.isPaid())
        return;
    if (!m_continue) {
        // The popup can outlive the screen, so its callback goes through a QPointer and does
        // nothing once the screen is gone.
        QPointer<CardOrderDetailScreen> self(this);
        m_continue = new ContinueCoursePopup(
            QRect(QPoint(), platform::Device::screenSizePoints()), [self](qint64 hours) {
                if (self)
                    self->addContinueCourseRequestWithCourseHours(hours);
            });
    }
    // The popup is created once and reused, but it restarts from the order's total hours each time
    // it opens.
    m_continue->setCourseNumber(int(foundation::text::leadingInt(textOf(m_order.total_hours))));
    // With no key window, the popup becomes the screen's child so that it still shows.
    if (platform::Window *window = platform::Window::keyWindow())
        window->addOverlay(m_continue);
    else
        m_continue->setParent(this);
    m_continue->show();
    m_continue->raise();
}

void CardOrderDetailScreen::addContinueCourseRequestWithCourseHours(qint64 hours)
{
    // One order of further hours at a time.
    if (m_continueCall.isPending())
        return;
    startLoading();
    // Disabling the continue button during the request stops a second tap; both are undone when
    // the reply arrives, whatever its outcome.
    m_payButton->setEnabled(false);
    m_continueCall = m_source.continueOrder(textOf(m_order.orderId), hours,
                                            [this](const net::ApiResult &r) {
        stopLoading();
        m_payButton->setEnabled(true);
        if (r.outcome == net::ApiResult::Outcome::TransportFailed) {
            foundation::hud::showMessage(kNetworkFailed, this);
            return;
        }
        // The server's answer is told either way: a refused order of further hours must not
        // look accepted.
        if (r.succeeded()) {
            if (!r.msg.isEmpty())
                foundation::hud::showSuccess(r.msg, this);
        } else {
            // An error message the server sends is shown when there is one, and "续课失败" otherwise.
            foundation::hud::showError(r.message(QStringLiteral("续课失败")), this);
        }
    });
}

void CardOrderDetailScreen::cancelClick()
{
    auto *window = platform::Window::keyWindow();
    // Does nothing without a key window, and nothing while a confirmation is still open; the
    // QPointer clears itself once the old popup is destroyed, which allows a new one.
    if (!window || m_confirm)
        return;
    m_confirm = new foundation::ui::ConfirmPopup;
    m_confirm->setObjectName(QStringLiteral("informationAlterView"));
    window->addOverlay(m_confirm);
    m_confirm->contentLabel()->setText(QStringLiteral("确定取消该订单吗？"));
    QPointer<CardOrderDetailScreen> self(this);
    // The order itself is removed by the opener's callback, which receives the index and the row
    // the opener set; the screen then closes the confirmation and pops itself.
    m_confirm->setMakeSureButtonBlock([self] {
        if (!self)
            return;
        if (self->m_deleteOrderBlock)
            self->m_deleteOrderBlock(self->m_currentIndex, self->m_row);
        if (self->m_confirm)
            self->m_confirm->removeFromSuperview();
        if (auto *nav = self->navigationController())
            nav->popViewController(true);
    });
    m_confirm->show();
}

void CardOrderDetailScreen::payClick()
{
    foundation::hud::showMessage(QStringLiteral("代付"));
}

void CardOrderDetailScreen::teacherClicked()
{
    // The factory may return no page, in which case the tap does nothing.
    platform::ViewController *page = shell::ScreenFactory::make(shell::screenNames::kTeacherPage);
    if (!page)
        return;
    // Only the teacher's id, grade and both avatars are passed on; the page receives them only if
    // it accepts teacher inputs.
    auto teacher = std::make_shared<foundation::model::TeacherSummary>();
    teacher->user_id = m_order.teacherId;
    teacher->grade = m_order.grade;
    teacher->avatar = m_order.avatar;
    teacher->avatar_new = m_order.avatar_new;
    if (auto *inputs = dynamic_cast<shell::TeacherPageInputs *>(page))
        inputs->setTeacherModel(teacher);
    if (auto *nav = navigationController())
        nav->pushViewController(page, true);
    else
        delete page;
}

}  // namespace orders
