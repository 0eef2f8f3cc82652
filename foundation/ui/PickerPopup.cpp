/*
 * Builds a full-screen dimmed picker with a titled panel, a wheel, and cancel and confirm buttons.
 * The setup must run in a fixed order. loadFromNib constructs the popup, then buildNib lays out
 * the panel, title, separators, buttons and middle-row band. Then awakeFromNib calls setInit,
 * which needs those widgets: it creates the wheel, connects the buttons by their tags, colours the
 * separators, moves the band into place and points the wheel's source at the data source. Rows
 * come from the DataSource and are asked for anew each time. A press that reaches the popup
 * outside the parts tagged kKeepOpen slides the panel out.
 */
#include "foundation/ui/PickerPopup.h"

#include "foundation/ui/Colors.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/ViewTag.h"
#include "foundation/ui/WheelPicker.h"
#include "platform/core/Device.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace foundation::ui {

namespace {

// The panel's vertical layout in points: a 57-point title, a separator row, a 130-point wheel from
// y 58, one separator, then 44 points of buttons.
constexpr int kTitleHeight = 57;
constexpr int kWheelTop = 58;
constexpr int kWheelHeight = 130;
constexpr int kButtonHeight = 44;

// The tag set here is how setInit and onClick tell confirm from cancel.
QPushButton *panelButton(QWidget *panel, const QString &title, int tag)
{
    auto *b = new QPushButton(title, panel);
    b->setFlat(true);
    b->setFont(style::systemFont(16));
    b->setAccessibleName(title);
    viewTag::setTag(b, tag);
    return b;
}

}  // namespace

PickerPopup::PickerPopup(QWidget *parent) : BaseWidget(parent) {}

// The order matters: setInit uses widgets that buildNib makes.
PickerPopup *PickerPopup::loadFromNib()
{
    auto *view = new PickerPopup;
    view->buildNib();
    view->awakeFromNib();
    return view;
}

void PickerPopup::buildNib()
{
    const QSize screen = platform::Device::screenSizePoints();
    setGeometry(QRect(QPoint(0, 0), screen));
    const int panelW = screen.width() - 40;
    // 58 + 130 + 1 + 44 = 233 points.
    const int panelH = kWheelTop + kWheelHeight + 1 + kButtonHeight;

    // The panel and its passive parts keep the picker open when touched.
    m_pickerBackView = new PopupBox(this, 0);
    m_pickerBackView->setGeometry(20, (screen.height() - panelH) / 2, panelW, panelH);
    viewTag::setTag(m_pickerBackView, viewTag::kKeepOpen);

    m_titleLabel = new QLabel(m_pickerBackView);
    m_titleLabel->setGeometry(0, 0, panelW, kTitleHeight);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(style::systemFont(17));
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(style::kText));
    viewTag::setTag(m_titleLabel, viewTag::kKeepOpen);

    // The separators start with an invalid colour; setInit colours them.
    m_view1 = new SeparatorLine(QColor(), m_pickerBackView);
    m_view1->setGeometry(0, kTitleHeight, panelW, 1);
    const int rowY = kWheelTop + kWheelHeight;
    m_view2 = new SeparatorLine(QColor(), m_pickerBackView);
    m_view2->setGeometry(0, rowY, panelW, 1);
    m_view3 = new SeparatorLine(QColor(), m_pickerBackView);
    // A vertical line between the two buttons, at half the panel width.
    m_view3->setGeometry(panelW / 2, rowY + 1, 1, kButtonHeight);

    // Tag 2 marks cancel and tag 1 marks confirm.
    m_cancelButton = panelButton(m_pickerBackView, QStringLiteral("取消"), 2);
    m_cancelButton->setGeometry(0, rowY + 1, panelW / 2, kButtonHeight);
    m_cancelButton->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; }")
                                      .arg(QLatin1String(style::kSecondary)));
    m_makeSureButton = panelButton(m_pickerBackView, QStringLiteral("确定"), 1);
    // The confirm button takes what is left after the line. With a panel 335 wide, cancel is 167
    // wide, the line is at 167, and confirm spans 168 to 335.
    m_makeSureButton->setGeometry(panelW / 2 + 1, rowY + 1, panelW - panelW / 2 - 1, kButtonHeight);
    // The line would otherwise be drawn under the confirm button made after it.
    m_view3->raise();

    // The band that marks the middle row, in front of the wheel; touches go through it. Being
    // in front, it is only a faint tint: a stronger one greys out the chosen row's text.
    m_grayView = new QWidget(m_pickerBackView);
    // The band starts at 58 + 65 − 20 + 120 = 223. The two moves in setInit bring it to 103, so it
    // spans 103 to 143, centred on the wheel's middle at 123.
    m_grayView->setGeometry(0, kWheelTop + kWheelHeight / 2 - 20 + 120, panelW, 40);
    m_grayView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_grayView->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 8);"));
    viewTag::setTag(m_grayView, viewTag::kKeepOpen);
}

void PickerPopup::awakeFromNib() { setInit(); }

void PickerPopup::setInit()
{
    m_makeSureButton->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; }")
                                        .arg(QLatin1String(style::kGreen)));
    // The popup itself must receive presses for the tap-outside-to-close check.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_dim = QColor(170, 170, 170, qRound(255 * 0.6));  // the platform's light grey at 60 %

    // The wheel is made after the band, so it would cover the band until the band is raised below.
    m_pickerView = new WheelPicker(m_pickerBackView);
    m_pickerView->setGeometry(0, kWheelTop, m_pickerBackView->width(), kWheelHeight);
    QPalette pal = m_pickerView->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_pickerView->setPalette(pal);
    m_pickerView->setShowsSelectionIndicator(true);
    m_pickerView->show();

    // The search is recursive, so any button in the panel tagged 1 or 2 is connected.
    for (QPushButton *b : m_pickerBackView->findChildren<QPushButton *>()) {
        if (const int tag = viewTag::tag(b); tag == 1 || tag == 2) {
            connect(b, &QPushButton::clicked, this, [this, b] { onClick(b); });
        }
    }
    m_grayView->raise();
    const QColor line = colors::fromHexRgb(QStringLiteral("dfdfdf"));
    for (SeparatorLine *v : {m_view1, m_view2, m_view3}) {
        v->setColor(line);
    }
    m_pickerBackView->setRadius(3);
    // The band was drawn 120 points low and moves up onto the middle row.
    m_grayView->move(m_grayView->x(), m_grayView->y() - 60);
    m_grayView->move(m_grayView->x(), m_grayView->y() - 60);

    WheelPicker::Source src;
    // Each callback asks dataSource() on every call, so a new data source needs no new source
    // here. With no data source the wheel sees 0 components, 0 rows, no row views, 32-point rows
    // and the wheel's own width.
    src.numberOfComponents = [this] {
        auto *ds = dataSource();
        return ds ? ds->numberOfComponents(this) : 0;
    };
    src.numberOfRows = [this](int component) {
        auto *ds = dataSource();
        return ds ? ds->numberOfRowsInComponent(this, component) : 0;
    };
    src.viewForRow = [this](int row, int component, QWidget *reusing) -> QWidget * {
        auto *ds = dataSource();
        return ds ? ds->viewForRow(this, row, component, reusing) : nullptr;
    };
    src.rowHeight = [this](int component) {
        auto *ds = dataSource();
        return ds ? ds->rowHeightForComponent(this, component) : 32.0;
    };
    src.width = [this](int component) {
        auto *ds = dataSource();
        return ds ? ds->widthForComponent(this, component) : double(m_pickerView->width());
    };
    // Wheel selections are passed on as rowSelected.
    src.didSelect = [this](int row, int component) { emit rowSelected(row, component); };
    m_pickerView->setSource(std::move(src));
}

PickerPopup::DataSource *PickerPopup::dataSource() const
{
    // A data source that is a QObject is tracked through a QPointer; once it is destroyed this
    // returns nullptr instead of the stale pointer. Other data sources are returned as they were
    // set.
    return m_dataSourceIsObject && !m_dataSourceObject ? nullptr : m_dataSource;
}

void PickerPopup::setDataSource(DataSource *dataSource)
{
    m_dataSource = dataSource;
    m_dataSourceObject = dynamic_cast<QObject *>(dataSource);
    // Remembers that the source was an object, so a null QPointer later means destroyed rather
    // than never tracked.
    m_dataSourceIsObject = !m_dataSourceObject.isNull();
    // Before setInit there is no wheel, and the source is only read once the wheel exists.
    if (m_pickerView) {
        m_pickerView->reloadAllComponents();
    }
}

void PickerPopup::setMakeSureButtonClick(std::function<void(int)> block)
{
    m_makeSureButtonClick = std::move(block);
}

void PickerPopup::setCancelButtonClick(std::function<void()> block)
{
    m_cancelButtonClick = std::move(block);
}

void PickerPopup::selectRow(int row, int component, bool animated)
{
    if (m_pickerView) {
        m_pickerView->selectRow(row, component, animated);
    }
}

QWidget *PickerPopup::viewForRow(int row, int component) const
{
    return m_pickerView ? m_pickerView->viewForRow(row, component) : nullptr;
}

int PickerPopup::selectedRowInComponent(int component) const
{
    // Returns -1 when the wheel has not been made yet.
    return m_pickerView ? m_pickerView->selectedRowInComponent(component) : -1;
}

void PickerPopup::reloadData()
{
    if (m_pickerView) {
        m_pickerView->reloadAllComponents();
    }
}

void PickerPopup::onClick(QAbstractButton *sender)
{
    const int tag = viewTag::tag(sender);
    // Tag 1 hands m_currentIndex to the confirm callback, and tag 2 calls cancel; a missing
    // callback does nothing.
    if (tag == 1) {
        if (m_makeSureButton && m_makeSureButtonClick) {
            m_makeSureButtonClick(int(m_currentIndex));
        }
    } else if (tag == 2) {
        if (m_cancelButtonClick) {
            m_cancelButtonClick();
        }
    }
}

void PickerPopup::removeFromSuperview() { slideOut::removeFromSuperview(this); }

void PickerPopup::paintEvent(QPaintEvent *) { paintDim(this, m_dim); }

void PickerPopup::mousePressEvent(QMouseEvent *event)
{
    // A press on no child counts as a press on the popup itself, which has no kKeepOpen tag.
    QWidget *touched = childAt(event->position().toPoint());
    if (!touched) {
        touched = this;
    }
    if (m_pickerBackView && viewTag::tag(touched) != viewTag::kKeepOpen) {
        // Slides the panel out over 200 ms.
        slideOut::slideOut(this, m_pickerBackView, 200);
    }
    // Accepted, so the press goes no further up the widget chain.
    event->accept();
}

}  // namespace foundation::ui
