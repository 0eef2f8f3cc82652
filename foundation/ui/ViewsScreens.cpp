// The shared views as the `screens` tool shows them, with sample texts.
#include "foundation/ui/BadgeButton.h"
#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/InsetLabel.h"
#include "foundation/ui/PhoneConfirmPopup.h"
#include "foundation/ui/PickerPopup.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/TitledInputRow.h"
#include "foundation/ui/WidgetFactory.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace foundation::ui {

namespace {

// A sample owner of the picker: weekdays and times of day, as the first-visit choice has.
class SamplePickerOwner final : public QObject, public PickerPopup::DataSource
{
public:
    using QObject::QObject;
    // Column 0 draws its rows from these seven texts, indexed by row.
    const QStringList days{"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    const QStringList times{"上午", "下午", "晚上"};

    // Two columns, whatever the picker passed in.
    int numberOfComponents(PickerPopup *) override { return 2; }
    // Column 0 has 7 rows; any other column has 3, taken from times.
    int numberOfRowsInComponent(PickerPopup *, int c) override
    {
        return c == 0 ? days.size() : times.size();
    }
    // A new label is built on every call, and the view offered for reuse is ignored.
    QWidget *viewForRow(PickerPopup *, int row, int c, QWidget *) override
    {
        // QStringList::value gives an empty text for a row outside the list rather than failing.
        auto *label = new QLabel(c == 0 ? days.value(row) : times.value(row));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(style::systemFont(17));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(style::kText));
        return label;
    }
    // Every row is 40 high and every column 130 wide, so two columns take 260 plus whatever gap
    // the picker puts between them.
    double rowHeightForComponent(PickerPopup *, int) override { return 40; }
    double widthForComponent(PickerPopup *, int) override { return 130; }
};

// A plain screen with a few rows, to show the popups over something.
platform::ViewController *backdrop(const QString &title)
{
    // The screen's Window colour is changed in a copy of its palette, which is then written back.
    auto *screen = new platform::ViewController;
    screen->navigationItem()->setTitle(title);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, style::background());
    screen->setPalette(pal);
    // Without automatic background filling, a child widget does not paint the Window colour at
    // all.
    screen->setAutoFillBackground(true);
    return screen;
}

}  // namespace

// Each registration pairs a name and a description with a function that builds the screen on the
// stage. The alert is added as a window overlay after the backdrop is pushed, so it lies over the
// backdrop.
KW_REGISTER_SCREEN("ConfirmPopup", "confirmation alert, two buttons",
                   [](platform::ScreenStage &stage) {
                       stage.push(backdrop(QStringLiteral("课程详情")));
                       auto *alert = new ConfirmPopup;
                       alert->contentLabel()->setText(QStringLiteral("确定要提醒学生确认课时吗？"));
                       stage.window()->addOverlay(alert);
                   })

KW_REGISTER_SCREEN("ConfirmPopup.oneButton", "confirmation alert, one button",
                   [](platform::ScreenStage &stage) {
                       stage.push(backdrop(QStringLiteral("课程详情")));
                       auto *alert = new ConfirmPopup;
                       alert->contentLabel()->setText(QStringLiteral("提醒已发送，请耐心等待学生确认"));
                       // This differs from the screen above only in this call and its text.
                       alert->setIsOnlyOneButton(true);
                       stage.window()->addOverlay(alert);
                   })

KW_REGISTER_SCREEN("PhoneConfirmPopup", "phone number confirmation",
                   [](platform::ScreenStage &stage) {
                       stage.push(backdrop(QStringLiteral("联系方式")));
                       auto *view = new PhoneConfirmPopup;
                       view->contentTextField()->setText(QStringLiteral("13800138000"));
                       stage.window()->addOverlay(view);
                   })

KW_REGISTER_SCREEN("PickerPopup", "popup picker: weekday and time of day",
                   [](platform::ScreenStage &stage) {
                       platform::ViewController *screen = backdrop(QStringLiteral("接单"));
                       stage.push(screen);
                       // Parenting the owner to the screen ties the owner's lifetime to the
                       // screen's.
                       auto *owner = new SamplePickerOwner(screen);
                       PickerPopup *picker = PickerPopup::loadFromNib();
                       picker->setDataSource(owner);
                       picker->titleLabel()->setText(QStringLiteral("首次上门时间"));
                       // The picker starts on row 2 of column 0 (the third day) and row 1 of
                       // column 1 (the second time of day), with no animation.
                       picker->selectRow(2, 0, false);
                       picker->selectRow(1, 1, false);
                       stage.window()->addOverlay(picker);
                   })

KW_REGISTER_SCREEN("WidgetFactory", "factory controls, input cells, badge button, inset label",
                   [](platform::ScreenStage &stage) {
                       platform::ViewController *screen = backdrop(QStringLiteral("控件"));
                       stage.push(screen);
                       // The controls stack down the screen at x 15 and 345 wide: field 20–64,
                       // label 74–94, button 104–148. Next come the full-width rows at 168–212 and
                       // 212–256, the header at 266–296 and the green band at 306–406.
                       QLineEdit *field = widgets::createTextFieldWithFrame(
                           QRect(15, 20, 345, 44), style::systemFont(15),
                           QStringLiteral("请输入手机号"), style::text(), Qt::AlignLeft,
                           Qt::AlignVCenter, widgets::BorderStyle::None, QColor());
                       // A widget given a parent after it is created stays hidden until it is
                       // shown, which the loop at the end does.
                       field->setParent(screen);
                       QLabel *label = widgets::createLabelWithFrame(
                           QRect(15, 74, 345, 20), style::systemFont(13),
                           QStringLiteral("验证码将发送到该手机号"), style::secondary(),
                           Qt::AlignLeft | Qt::AlignVCenter, QColor());
                       label->setParent(screen);
                       QPushButton *button = widgets::createButtonWithType(
                           widgets::ButtonType::Custom, QRect(15, 104, 345, 44),
                           QStringLiteral("下一步"), QColor(Qt::white), screen, {});
                       button->setParent(screen);
                       // Both input rows span the full 375 width from x 0, and they touch with no
                       // gap between them.
                       auto *row = new InputRow(QRect(0, 168, 375, 44), screen);
                       row->cellTextField()->setText(QStringLiteral("人教版 七年级上册"));
                       auto *cell =
                           new TitledInputRow(QRect(0, 212, 375, 44), QStringLiteral("姓名"),
                                              QStringLiteral("请输入真实姓名"), screen);
                       cell->setRightArrowHidden(true);
                       auto *header = new InsetLabel(screen);
                       header->setGeometry(0, 266, 375, 30);
                       header->setInsets({0, 15, 0, 15});
                       header->setText(QStringLiteral("基本信息"));
                       header->setStyleSheet(QStringLiteral("color: #888888;"));
                       // Badge buttons sit on a green header, as on the me tab.
                       auto *header2 = new QWidget(screen);
                       header2->setGeometry(0, 306, 375, 100);
                       header2->setAutoFillBackground(true);
                       QPalette green = header2->palette();
                       green.setColor(QPalette::Window, style::color(style::kGreen));
                       header2->setPalette(green);
                       // One 30×30 picture is shared by both badges.
                       const QPixmap pic = platform::Images::named(
                           QStringLiteral("success.png"), QSize(30, 30));
                       // One caption carries a count of 3 and the other a count of 0.
                       const struct
                       {
                           const char *caption;
                           int count;
                       } badges[] = {{"我的订单", 3}, {"我的学生", 0}};
                       // The bound 2 matches the array. x = 30 + i × 110 puts the 90-wide badges
                       // at 30 and 140, 20 apart. y 5 leaves 5 above and 5 below in the 100-high
                       // band.
                       for (int i = 0; i < 2; ++i) {
                           auto *badge = new BadgeButton(QRect(30 + i * 110, 5, 90, 90), header2);
                           badge->setBasicButtonLeftImv(pic, QString::fromUtf8(badges[i].caption),
                                                        badges[i].count);
                       }
                       // Only the screen's direct children are shown here; the badges appear with
                       // their green parent when it is shown.
                       for (QWidget *w : screen->findChildren<QWidget *>(
                                Qt::FindDirectChildrenOnly)) {
                           w->show();
                       }
                   })

}  // namespace foundation::ui
