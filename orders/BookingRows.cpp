/*
 * Builds the rows of a reservation's detail and fills them from a BookingOrder, and provides a
 * contact panel that slides away. Each row creates its labels once in the constructor;
 * reloadWithModel or reloadWithStatus sets their texts and may be called again for another order.
 * Every field passes through shownText, so missing or null values show as empty. Rich-text labels
 * escape the order's values and wrap only the chosen numbers in colour spans. Sizes follow the
 * device screen's width: the progress row scales its picture and margins to it, and the info row
 * fits its height to its wrapped texts.
 */
#include "orders/BookingRows.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"
#include "platform/ui/UiClock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

// The device screen's width in points, not the parent's; rows use it before any layout has given
// them a width.
int screenWidth() { return platform::Device::screenSizePoints().width(); }

QLabel *infoLabel(QWidget *parent, const QString &name)
{
    QLabel *label = kit::label(QString(), kit::TextRole::Body, parent);
    label->setObjectName(name);
    // Wraps, so a long value grows the label's height, which BookingInfoRow then measures.
    label->setWordWrap(true);
    return label;
}

QString colouredText(const QString &text, const char *color)
{
    // The text is escaped but the colour is inserted as given, so callers pass only style
    // constants.
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(QLatin1String(color), text.toHtmlEscaped());
}

}  // namespace

QString shownText(const QVariant &value)
{
    // An absent value and an explicit null both show as empty text.
    if (!value.isValid() || value.isNull())
        return QString(QLatin1String(""));
    return platform::valueText(value);
}

QString shortTeacherName(const QString &name)
{
    // At most 6 UTF-16 units are kept: "ABCDEFGH" becomes "ABCDEF...", while a name of 6 units or
    // fewer is returned whole.
    if (name.size() <= 6)
        return name;
    // If units 6 and 7 form a surrogate pair, the cut falls back to 5, giving 5 units plus "...".
    int cut = 6;
    // Never half of a character outside the basic plane.
    if (name.at(cut - 1).isHighSurrogate())
        --cut;
    return name.left(cut) + QStringLiteral("...");
}

// ---- progress ---------------------------------------------------------------------------------

BookingProgressRow::BookingProgressRow(QWidget *parent) : QWidget(parent)
{
    // The picture spans the screen's width with a margin above and below that narrows as the
    // screen widens.
    const int w = screenWidth();
    // On a 320-point screen the row starts at 320 x 102; on a 375-point screen, at 375 x 119.
    resize(w, w * 102 / 320);  // its measure until a column lays it out
    auto *column = new QVBoxLayout(this);
    // 6400 / w gives 20 points at w = 320 and 17 at w = 375 by integer division; w must be
    // non-zero.
    column->setContentsMargins(0, 6400 / w, 0, 6400 / w);
    m_orderStatusImage = new QLabel(this);
    m_orderStatusImage->setObjectName(QStringLiteral("orderStatusImage"));
    m_orderStatusImage->setScaledContents(true);
    // An ignored width lets the scaled picture follow the row's width; its height is fixed in
    // reloadWithStatus.
    m_orderStatusImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(m_orderStatusImage);
}

void BookingProgressRow::reloadWithStatus(const QString &status)
{
    // An unknown status keeps m_picture and m_pictureName as they were, but the height below is
    // still recomputed from the kept picture.
    static const QStringList known{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("4")};
    if (known.contains(status)) {
        m_pictureName = QStringLiteral("订单状态") + status;
        m_picture = foundation::images::imageNamed(m_pictureName);
        m_orderStatusImage->setPixmap(m_picture);
    }
    const int w = screenWidth();
    const QSizeF size = m_picture.deviceIndependentSize();
    // The picture's height scaled to the screen's width: a 320 x 102 picture on a 375 screen gives
    // 102 * 375 / 320 = 119. With no picture loaded yet, the width is 0 and the height becomes 0.
    const int pictureHeight = size.width() > 0 ? int(size.height() * w / size.width()) : 0;
    m_orderStatusImage->setFixedHeight(pictureHeight);
    // 12800 / w is about twice the per-side margin from the constructor: 40 at w = 320, so a
    // 102-high picture makes a 142-high row.
    setFixedHeight(pictureHeight + 12800 / w);
}

// ---- information ------------------------------------------------------------------------------

BookingInfoRow::BookingInfoRow(QWidget *parent) : QWidget(parent)
{
    // Gives reloadWithModel a width to wrap and measure at before any parent layout sets one.
    resize(screenWidth(), 160);  // the width its texts wrap at until a column lays it out
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 16, 12, 10);
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setSpacing(0);
    m_orderID = infoLabel(this, QStringLiteral("orderID"));
    m_orderStatus = infoLabel(this, QStringLiteral("orderStatus"));
    m_orderStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Order number on the left and status on the right share the line equally, each 21 high.
    for (QLabel *l : {m_orderID, m_orderStatus}) {
        l->setFixedHeight(21);
        head->addWidget(l, 1);
    }
    column->addLayout(head);
    column->addSpacing(13);
    m_lineImageview = new QLabel(this);
    m_lineImageview->setObjectName(QStringLiteral("lineImageview"));
    m_lineImageview->setScaledContents(true);
    m_lineImageview->setPixmap(foundation::images::imageNamed(QStringLiteral("虚线.png")));
    // The dashed-line picture is stretched across the row at 1 point high.
    m_lineImageview->setFixedHeight(1);
    m_lineImageview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(m_lineImageview);
    column->addSpacing(14);
    m_teacherInfo = infoLabel(this, QStringLiteral("teacherInfo"));
    m_teacherInfo->setTextFormat(Qt::RichText);
    m_teacherInfo->setMinimumHeight(21);
    column->addWidget(m_teacherInfo);
    column->addSpacing(10);
    // Without a visit time the address moves up into its place.
    auto *visit = new QVBoxLayout;
    visit->setSpacing(11);
    m_doorTime = infoLabel(this, QStringLiteral("doorTime"));
    m_doorTime->setMinimumHeight(21);
    m_courseAddress = infoLabel(this, QStringLiteral("courseAddress"));
    m_courseAddress->setMinimumHeight(21);
    visit->addWidget(m_doorTime);
    visit->addWidget(m_courseAddress);
    column->addLayout(visit);
    column->addStretch(1);
}

void BookingInfoRow::reloadWithModel(const BookingOrder &o)
{
    // Each setter replaces the previous order's text, so the row can be refilled with another
    // order.
    m_orderID->setText(QStringLiteral("订单号:%1").arg(shownText(o.orderId)));
    m_orderStatus->setText(shownText(o.yystatus));
    const QString name = shortTeacherName(shownText(o.teacherName));
    const QString alias = shownText(o.teacher_phone_alias);
    const QString rest = shownText(o.newgrade) + shownText(o.subjectName);
    // With an alias, it appears in parentheses in the border colour between the name and the
    // grade-and-subject; each plain part is escaped separately because the label is rich text.
    if (!alias.isEmpty()) {
        m_teacherInfo->setText(name.toHtmlEscaped() + QStringLiteral("(") +
                               colouredText(alias, style::kBorder) + QStringLiteral(")") +
                               rest.toHtmlEscaped());
    } else {
        m_teacherInfo->setText((name + rest).toHtmlEscaped());
    }
    m_doorTime->setText(shownText(o.door_time));
    m_courseAddress->setText(shownText(o.address));
    // Visibility follows the text just set; a hidden time label also drops its 11-point spacing
    // from the layout.
    m_doorTime->setVisible(!shownText(o.door_time).isEmpty());
    // As tall as its texts at its width. A row not on screen yet hears of the visit time's row
    // only when asked, so its layout is measured afresh and then laid out at the new height.
    layout()->invalidate();
    layout()->activate();
    // The height the layout needs with texts wrapped at the current width; a non-positive result
    // falls back to the layout's size hint.
    const int fitted = layout()->totalHeightForWidth(width());
    setFixedHeight(fitted > 0 ? fitted : layout()->totalSizeHint().height());
    // Run again so the children take positions for the fixed height just set.
    layout()->invalidate();
    layout()->activate();
}

// ---- amounts ----------------------------------------------------------------------------------

QString hoursAndPriceText(const BookingOrder &o)
{
    // Both numbers in the hours colour: 10 hours and 1500 give 共10小时,总价1500元 with 10 and 1500
    // coloured.
    return QStringLiteral("共%1小时,总价%2元")
        .arg(colouredText(shownText(o.total_hours), style::kHoursOrange),
             colouredText(shownText(o.amount), style::kHoursOrange));
}

namespace {

QLabel *amountLabel(QWidget *parent, const QString &name, QVBoxLayout *column)
{
    auto *label = kit::label(QString(), kit::TextRole::Body, parent);
    label->setObjectName(name);
    // Rich text because some lines carry colour spans; callers escape the plain values themselves.
    label->setTextFormat(Qt::RichText);
    column->addWidget(label);
    return label;
}

}  // namespace

BookingAmountsRow::BookingAmountsRow(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style::kMargin, 10, style::kMargin, 10);
    column->setSpacing(8);
    m_courseDestination = amountLabel(this, QStringLiteral("courseDestination"), column);
    m_courseTotalFee = amountLabel(this, QStringLiteral("courseTotalFee"), column);
    m_courseCoupon = amountLabel(this, QStringLiteral("courseCoupon"), column);
    m_courseBursary = amountLabel(this, QStringLiteral("courseBursary"), column);
    m_coursePayFee = amountLabel(this, QStringLiteral("coursePayFee"), column);
    m_courseCreateDate = amountLabel(this, QStringLiteral("courseCreateDate"), column);
}

void BookingAmountsRow::reloadWithModel(const BookingOrder &o)
{
    m_courseDestination->setText(hoursAndPriceText(o));
    // A value with the yuan sign, escaped as a whole; a missing value shows only 元.
    const auto yuan = [](const QVariant &v) { return (shownText(v) + QStringLiteral("元")).toHtmlEscaped(); };
    m_courseTotalFee->setText(yuan(o.amount));
    m_courseCoupon->setText(yuan(o.coupon_money));
    m_courseBursary->setText(yuan(o.bursary));
    // Only the paid amount is coloured, in orange.
    m_coursePayFee->setText(QStringLiteral("实付金额:") +
                            colouredText(shownText(o.money) + QStringLiteral("元"), style::kOrange));
    // Escaped after formatting, so a time containing < or & shows literally.
    m_courseCreateDate->setText(QStringLiteral("下单时间:%1").arg(shownText(o.create_time)).toHtmlEscaped());
}

BookingPaymentRow::BookingPaymentRow(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style::kMargin, 10, style::kMargin, 10);
    column->setSpacing(8);
    m_courseDestination = amountLabel(this, QStringLiteral("courseDestination"), column);
    m_courseCreateDate = amountLabel(this, QStringLiteral("courseCreateDate"), column);
}

void BookingPaymentRow::reloadWithModel(const BookingOrder &o)
{
    // The same hours-and-price line as the amounts row, without the fee breakdown.
    m_courseDestination->setText(hoursAndPriceText(o));
    m_courseCreateDate->setText(QStringLiteral("下单时间:%1").arg(shownText(o.create_time)).toHtmlEscaped());
}

// ---- contact panel ----------------------------------------------------------------------------

ContactPanel::ContactPanel(const QRect &frame, QWidget *parent) : BaseWidget(frame, parent)
{
    auto *panel = new foundation::ui::PopupBox(this, 3);
    panel->setObjectName(QStringLiteral("informationView"));
    m_informationView = panel;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(15, 10, 15, 15);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(kit::label(QStringLiteral("联系信息"), kit::TextRole::Title, panel), 1);
    // A 40-point touch area for the close icon.
    m_closeButton = kit::iconButton(QStringLiteral("pop_close@3x.png"), QStringLiteral("关闭"), QSize(40, 40), panel);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    head->addWidget(m_closeButton);
    column->addLayout(head);
    // Each row pairs a caption with a wrapping value label and stores that label, through the
    // reference parameter, into the named member.
    const auto row = [&](const QString &caption, QLabel *&value, const QString &name) {
        auto *line = new QHBoxLayout;
        line->addWidget(kit::label(caption, kit::TextRole::Secondary, panel));
        value = kit::label(QString(), kit::TextRole::Body, panel);
        value->setObjectName(name);
        value->setWordWrap(true);
        line->addWidget(value, 1);
        column->addLayout(line);
    };
    row(QStringLiteral("姓名："), m_nameLabel, QStringLiteral("nameLabel"));
    row(QStringLiteral("电话："), m_phoneLabel, QStringLiteral("phoneLabel"));
    row(QStringLiteral("地址："), m_addressLabel, QStringLiteral("addressLabel"));
    auto *buttons = new QHBoxLayout;
    m_chatButton = kit::button(QStringLiteral("聊天"), kit::ButtonRole::Secondary, panel);
    m_chatButton->setObjectName(QStringLiteral("chatButton"));
    m_phoneButton = kit::button(QStringLiteral("电话"), kit::ButtonRole::Primary, panel);
    m_phoneButton->setObjectName(QStringLiteral("phoneButton"));
    buttons->addWidget(m_chatButton);
    buttons->addWidget(m_phoneButton);
    column->addLayout(buttons);
    // Only close is wired here; the owner connects chat and phone.
    connect(m_closeButton, &QPushButton::clicked, this, &ContactPanel::closeBtnAction);
    // Placed by hand: the panel slides down out of the screen when closed.
    const int h = panel->sizeHint().height();
    panel->setGeometry(10, height() - h - 10, width() - 20, h);
}

void ContactPanel::closeBtnAction()
{
    // A second tap during the slide is ignored.
    if (m_leaving)
        return;
    m_leaving = true;
    QWidget *panel = m_informationView;
    // Moves the panel's top from where it is down to the widget's bottom edge over 300 ms.
    platform::Animation::run(
        this, 300, panel->y(), height(), [panel](double y) { panel->move(panel->x(), int(y)); },
        [this] {
            // Then hides, detaches from the parent and schedules deletion, so holders must not use
            // the panel after the slide ends.
            hide();
            setParent(nullptr);
            deleteLater();
        });
}

void ContactPanel::paintEvent(QPaintEvent *)
{
    // Fills the whole area behind the panel with the half-dim colour on every repaint.
    foundation::ui::paintDim(this, foundation::style::halfDim());
}

}  // namespace orders
