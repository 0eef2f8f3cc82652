/*
 * Lists the wallet's records through a paged model whose fetch and parse functions are
 * walletApi::records and readRecords. PaymentRecordRowDelegate paints each row, and a tap pushes a
 * PaymentRecordDetailScreen for that record. The model's signals drive the screen: pageLoaded
 * switches between the list and the empty state, pageFailed shows the server's message, and
 * loadingFinished removes the loading overlay. The first page is requested in viewDidLoad only
 * when checkNetwork passes. Without network, neither a request nor the empty state appears.
 */
#include "wallet/PaymentRecordsScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "shell/ScreenFactory.h"
#include "wallet/PaymentRecordDetailScreen.h"
#include "wallet/WalletUi.h"

#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace wallet {

namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(PaymentRecordsScreen, "PayDetailViewController")

QColor PaymentRecordRowDelegate::amountColor(const QString &amountText)
{
    // Only a leading sign counts: "+150.00" and "-20.00" take the body colour, while "150.00" or
    // an empty text take the secondary colour.
    return amountText.startsWith(QLatin1Char('+')) || amountText.startsWith(QLatin1Char('-'))
               ? style::text()
               : style::secondary();
}

void PaymentRecordRowDelegate::paintRow(QPainter *painter, const QRect &rect,
                                        const QModelIndex &index) const
{
    // The row's record comes from the model behind the index, so the delegate keeps no records of
    // its own.
    const PaymentRecord &record = PaymentRecordListModel::of(index)->row(index.row());
    // The 60-pixel row is split into two 30-pixel lines, each with a left half and a right half.
    // In a 375-wide row starting at x 0, half is 172: the kind spans 15 to 186 and the amount 186
    // to 357, leaving about 15 pixels at each edge.
    const int half = rect.width() / 2 - 15;
    const QRect type(rect.left() + 15, rect.top(), half, 30);
    const QRect amount(type.right(), rect.top(), half, 30);
    const QRect date(rect.left() + 15, rect.top() + 30, half, 30);
    const QRect balance(date.right(), rect.top() + 30, half, 30);
    painter->setFont(style::systemFont(15));
    painter->setPen(style::text());
    // Only the kind is elided to its half. The amount, date and balance are drawn in full.
    painter->drawText(type, Qt::AlignLeft | Qt::AlignVCenter, elided(record.typeName, painter->font(), half));
    painter->setPen(amountColor(record.amountText));
    painter->drawText(amount, Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("%1元").arg(record.amountText));
    painter->setFont(style::systemFont(12));
    painter->setPen(style::muted());
    painter->drawText(date, Qt::AlignLeft | Qt::AlignVCenter, record.dateText);
    painter->drawText(balance, Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("余额:%1元").arg(record.accountBalance));
}

PaymentRecordsScreen::PaymentRecordsScreen(QWidget *parent) : BaseScreen(parent) {}

void PaymentRecordsScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("shouzhimingxi_enter", "收支明细_进入");
    setTitle(QStringLiteral("收支明细"));
    setNavTitle(this, QStringLiteral("收支明细"));

    // The model asks pages through walletApi::records and parses them with readRecords. Its page
    // size of 10 matches the "10" that recordsBody sends.
    m_model = new PaymentRecordListModel(
        [](int page, foundation::net::ApiCallback done) {
            return walletApi::records(page, std::move(done));
        },
        [](const ApiResult &result) -> std::optional<QList<PaymentRecord>> {
            return walletApi::readRecords(result);
        },
        this);
    m_model->setPageSize(10);
    m_model->setDescriber([](const PaymentRecord &r) {
        return QStringLiteral("%1 %2元 %3").arg(r.typeName, r.amountText, r.dateText);
    });
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("recordsList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new PaymentRecordRowDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);
    foundation::ui::attachRefresh(m_list, m_model);
    // Taps go through openRecord, which ignores rows outside the model.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { openRecord(i.row()); });
    connect(m_model, &foundation::ui::PagedListModelBase::pageLoaded, this,
            &PaymentRecordsScreen::pageLoaded);
    connect(m_model, &foundation::ui::PagedListModelBase::pageFailed, this,
            [this](int, const QString &message) {
                // A refusal says why; the rows shown stay.
                foundation::hud::showError(message, this);
            });
    connect(m_model, &foundation::ui::PagedListModelBase::loadingFinished, this,
            [this] { ui::hideLoading(m_loading); });

    // Without network, neither the request nor the overlay starts.
    if (!checkNetwork())
        return;
    m_model->refresh();
    ui::showLoading(m_loading);
    // The overlay goes after a second even when the first page is slower.
    QPointer<PaymentRecordsScreen> self(this);
    // The lambda checks self, so it does nothing once the screen is gone.
    platform::UiClock::instance().singleShot(1000, this, [self] {
        if (self)
            ui::hideLoading(self->m_loading);
    });
}

void PaymentRecordsScreen::pageLoaded(int, int, bool)
{
    // The choice rests on the model's total row count, not on the page that just came in. Any rows
    // remove the empty state and show the list. Zero rows hide the list and create the empty state
    // once, and the QPointer reads null again after the state is deleted.
    if (m_model->rowCount() > 0) {
        if (m_empty)
            m_empty->deleteLater();
        m_empty = nullptr;
        m_list->show();
        return;
    }
    m_list->hide();
    if (!m_empty)
        m_empty = ui::emptyState(QStringLiteral("暂无收支明细"), this);
}

void PaymentRecordsScreen::openRecord(int row)
{
    // Rows outside the model are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    auto *detail = new PaymentRecordDetailScreen;
    // The record is handed over before the push, so the detail request is already sent. Without a
    // navigation controller, the detail screen is deleted right away.
    detail->setPaymentRecord(m_model->row(row));
    if (auto *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}

void PaymentRecordsScreen::backToBeforeView()
{
    // The back event is reported after the base class has handled the return.
    BaseScreen::backToBeforeView();
    platform::reportEvent("shouzhimingxi_back", "收支明细_返回");
}

KW_REGISTER_SCREEN("PaymentRecordsScreen", "payment records of the demo teacher",
                   [](platform::ScreenStage &stage) {
                       // Signs the demo teacher in before the screen loads, so its first page
                       // request carries that session.
                       ui::previewSignIn(stage);
                       stage.push(new PaymentRecordsScreen, {new platform::ViewController});
                       stage.settle(300);
                   })

}  // namespace wallet
