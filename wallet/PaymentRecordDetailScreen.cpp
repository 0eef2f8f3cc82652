/*
 * Shows one wallet record in full. setPaymentRecord keeps the list's record, builds the view and
 * asks the server for the record's detail. detailAnswered stores a readable reply and showRows
 * rebuilds the row widgets from rows(). rows() alone decides what is shown, from m_record and
 * m_detail, so it also works before the reply arrives, with empty values and "0元". Two registered
 * previews push the screen and feed a lesson-fee reply and a recharge reply straight into
 * detailAnswered.
 */
#include "wallet/PaymentRecordDetailScreen.h"

#include "foundation/core/Calendar.h"
#include "foundation/model/Codes.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "wallet/WalletUi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

// Registers the class under the same name that pageName() returns.
KW_REGISTER_CLASS(PaymentRecordDetailScreen, "KWPayDetailViewController")

namespace {

QString gradeName(const QString &code)
{
    // An empty code gives an empty name without a lookup, and an unknown code also gives an empty
    // string, so productName only gets a shorter text.
    if (code.isEmpty())
        return {};
    return foundation::codes::returnObjectForGradeWithObjectCode(code).value_or(QString());
}

}  // namespace

PaymentRecordDetailScreen::PaymentRecordDetailScreen(QWidget *parent) : BaseScreen(parent) {}

QString PaymentRecordDetailScreen::productName(const QString &grade, const QString &subject)
{
    QString grades;
    // Only the first two codes of a list are used, so "a,b,c" drops c. The contains check makes
    // sure the split has at least two parts. An empty name leaves stray spaces: grade "" with
    // subject "数学" gives " 数学", which rows() trims to "数学".
    if (grade.contains(QLatin1Char(','))) {
        const QStringList codes = grade.split(QLatin1Char(','));
        grades = QStringLiteral("%1 %2").arg(gradeName(codes.value(0)), gradeName(codes.value(1)));
    } else {
        grades = gradeName(grade);
    }
    return QStringLiteral("%1 %2").arg(grades, subject);
}

void PaymentRecordDetailScreen::setPaymentRecord(const PaymentRecord &record)
{
    // Only the first record counts, so later calls return at once and the request goes out once
    // per screen.
    if (m_record)
        return;
    m_record = record;
    // Loading the view first runs viewDidLoad, so the empty rows are on screen while the request
    // is pending. Without network, the rows keep their empty values and nothing is sent.
    loadViewIfNeeded();
    if (!checkNetwork())
        return;
    m_call = walletApi::recordDetail(record.id, [this](const ApiResult &r) { detailAnswered(r); });
}

void PaymentRecordDetailScreen::viewDidLoad()
{
    // The stretch goes in first, and showRows inserts every row above it from index 0, so the rows
    // stack at the top. If a reply arrived before the view loaded, showRows had no column then and
    // returned early, so the call here is what first shows that reply.
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("收支详情"));
    setNavTitle(this, QStringLiteral("收支详情"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 1, 0, 0);
    m_column->setSpacing(0);
    m_column->addStretch(1);
    showRows();
}

void PaymentRecordDetailScreen::detailAnswered(const ApiResult &result)
{
    // A reply that can't be read, because it was not answered or its msg is not "成功", leaves any
    // earlier detail in place. The rows are redrawn either way.
    if (const auto detail = walletApi::readRecordDetail(result))
        m_detail = detail;
    showRows();
}

QList<PaymentRecordDetailScreen::Row> PaymentRecordDetailScreen::rows() const
{
    // Until a detail arrives, a default detail stands in, so every row still has a value.
    const PaymentRecordDetail d = m_detail.value_or(PaymentRecordDetail());
    // The order number shows only when the list's record had one, even if the detail reply carries
    // it.
    const bool hasOrder = m_record && m_record->hasOrderNum;
    const QString order = hasOrder ? d.orderNum : QString();
    const QString amount = d.hasAmount ? QStringLiteral("%1元").arg(d.amountText)
                                       : QStringLiteral("0元");
    // Only a leading '-' picks the expense colour. "+150.00", an unsigned text or an empty text
    // all take the income colour.
    const QColor amountColor = d.amountText.startsWith(QLatin1Char('-')) ? style::color(style::kExpense)
                                                                        : style::color(style::kIncome);
    const QString time =
        d.hasUpdateTime ? foundation::calendar::dayStringFromLongWithPayDetail(d.updateTimeMs)
                        : QString();
    const QColor plain = style::secondary();
    // The short layout needs a detail whose type is 3 to 6. It drops the nickname and product rows
    // and titles the amount "支出" instead of "金额". The recharge preview (type 3) therefore has
    // seven rows, and the lesson-fee preview (type 1) has nine.
    const bool shortLayout = m_detail && d.type >= 3 && d.type <= 6;
    QList<Row> out;
    out.append({QStringLiteral("流水号"), order, plain});
    if (!shortLayout) {
        out.append({QStringLiteral("昵称"), d.nickname, plain});
        out.append({QStringLiteral("商品名称"),
                    m_detail ? productName(d.grade, d.subjectName).trimmed() : QString(), plain});
    }
    out.append({QStringLiteral("类型"), d.typeName, plain});
    out.append({shortLayout ? QStringLiteral("支出") : QStringLiteral("金额"), amount, amountColor});
    out.append({QStringLiteral("支付方式"), d.wayName, plain});
    out.append({QStringLiteral("时间"), time, plain});
    out.append({QStringLiteral("余额"), d.balance, plain});
    out.append({QStringLiteral("备注"), QString(), plain});
    return out;
}

void PaymentRecordDetailScreen::showRows()
{
    // Before the view loads there is no column, so nothing is drawn yet.
    if (!m_column)
        return;
    // The old rows and rules are removed with deleteLater before the new set goes in, so repeated
    // replies don't stack rows.
    for (QWidget *w : m_rowWidgets)
        w->deleteLater();
    m_rowWidgets.clear();
    int at = 0;
    for (const Row &row : rows()) {
        auto *widget = new QWidget(this);
        widget->setObjectName(QStringLiteral("detailRow"));
        widget->setAutoFillBackground(true);
        QPalette band = widget->palette();
        band.setColor(QPalette::Window, style::white());
        widget->setPalette(band);
        widget->setFixedHeight(50);
        auto *line = new QHBoxLayout(widget);
        line->setContentsMargins(15, 0, 15, 0);
        auto *title = kit::label(row.title, kit::TextRole::Body, widget);
        line->addWidget(title);
        auto *value = kit::label(row.value, kit::TextRole::Caption, widget);
        // The value label is named after its row title, such as "金额", so it can be found by that
        // title.
        value->setObjectName(row.title);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The amount takes the colour of its direction.
        QPalette palette = value->palette();
        palette.setColor(QPalette::WindowText, row.color);
        value->setPalette(palette);
        line->addWidget(value, 1);
        // The counter counts rows and rules alike, so they alternate above the stretch: row 0,
        // rule 1, row 2, rule 3 and so on.
        m_column->insertWidget(at++, widget);
        auto *rule = kit::separator(Qt::Horizontal, this);
        m_column->insertWidget(at++, rule);
        m_rowWidgets << widget << rule;
    }
}

// The lesson-fee reply has a two-code grade, so its product row shows two grade names and the
// subject. The recharge reply (type 3) has no grade or nickname and takes the short layout.
KW_REGISTER_SCREEN("PaymentRecordDetailScreen", "a lesson-fee record in full",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new PaymentRecordDetailScreen;
                       stage.push(screen, {new platform::ViewController});
                       PaymentRecord record;
                       record.id = 8100;
                       record.hasOrderNum = true;
                       screen->setPaymentRecord(record);
                       screen->detailAnswered(ui::fixtureReply(R"({"code":2001,"msg":"成功","data":{
                           "id":8100,"type":1,"typeName":"课时费","wayName":"余额","order_num":"D2016112000",
                           "nickname":"李同学","grade":"200102,200303","subjectName":"数学",
                           "amountVersion4":"+150.00","accountBalance":1280,"update_time":1480291200000}})"));
                   })

KW_REGISTER_SCREEN("PaymentRecordDetailScreen.recharge", "a recharge record in full",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new PaymentRecordDetailScreen;
                       stage.push(screen, {new platform::ViewController});
                       PaymentRecord record;
                       record.id = 8098;
                       record.hasOrderNum = true;
                       screen->setPaymentRecord(record);
                       screen->detailAnswered(ui::fixtureReply(R"({"code":2001,"msg":"成功","data":{
                           "id":8098,"type":3,"typeName":"充值","wayName":"支付宝","order_num":"A2016112002",
                           "amountVersion4":"+200.00","accountBalance":"980.00","update_time":1480118400000}})"));
                   })

}  // namespace wallet
