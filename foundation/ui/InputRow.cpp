/*
 * Builds a form row as a button whose whole face is a borderless line edit. A 15-point left view
 * and a right view holding the arrow sit inside the field, and the field's text margins are kept
 * equal to their widths. Showing or hiding the arrow switches the row between a tappable button
 * and an editable field. A painted border lies over everything.
 */
#include "foundation/ui/InputRow.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

namespace foundation::ui {

namespace {

constexpr int kArrowWidth = 7;
constexpr int kArrowHeight = 13;

// The disclosure arrow, drawn when the client has no picture of it.
QPixmap drawnArrow()
{
    // The pixmap is drawn at twice the resolution and marked so, which makes it 7 × 13 points, the
    // size of the picture it stands in for.
    QPixmap pm(kArrowWidth * 2, kArrowHeight * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc7, 0xc7, 0xcc), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(1, 1), QPointF(kArrowWidth - 1, kArrowHeight / 2.0),
                              QPointF(1, kArrowHeight - 1)}));
    return pm;
}

}  // namespace

InputRow::InputRow(const QRect &frame, QWidget *parent) : QAbstractButton(parent)
{
    setGeometry(frame);
    const int h = frame.height();

    m_cellTextField = new QLineEdit(this);
    m_cellTextField->setGeometry(0, 0, frame.width(), h);
    m_cellTextField->setFont(style::systemFont(12));
    m_cellTextField->setFrame(false);

    m_leftView = new QWidget(m_cellTextField);
    m_leftView->setGeometry(0, 0, 15, h);

    m_rightView = new QWidget(m_cellTextField);
    // 37 points wide at the right edge: a 15-point gap, the 7-point arrow, and 15 points after it.
    m_rightView->setGeometry(frame.width() - (kArrowWidth + 30), 0, kArrowWidth + 30, h);
    m_rightArrow = new QLabel(m_rightView);
    // Centred vertically: a 44-point row puts the 13-point arrow 15 points down.
    m_rightArrow->setGeometry(15, (h - kArrowHeight) / 2, kArrowWidth, kArrowHeight);
    m_rightArrow->setScaledContents(true);
    const QPixmap arrow = images::imageNamed(QStringLiteral("右箭头.png"));
    m_rightArrow->setPixmap(arrow.isNull() ? drawnArrow() : arrow);

    for (QWidget *w : {m_leftView, m_rightView}) {
        // The side views must not take presses, so a tap over them reaches the field or, when the
        // field is transparent, the row.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    updateFieldMargins();
    applyFieldBackground();
    // A new row therefore starts as a tappable row with its arrow shown.
    setRightArrowHidden(false);
    addBorder();
}

bool InputRow::rightArrowHidden() const { return m_rightArrow->isHidden(); }

void InputRow::setRightArrowHidden(bool hidden)
{
    m_rightArrow->setHidden(hidden);
    // Without the arrow the row is a field to type into; with it, the field only shows text
    // and a tap anywhere reaches the row.
    m_cellTextField->setAttribute(Qt::WA_TransparentForMouseEvents, !hidden);
    m_cellTextField->setFocusPolicy(hidden ? Qt::StrongFocus : Qt::NoFocus);
    m_cellTextField->setReadOnly(!hidden);
    if (!hidden && m_cellTextField->hasFocus()) {
        m_cellTextField->clearFocus();
    }
    setFocusPolicy(hidden ? Qt::NoFocus : Qt::StrongFocus);
}

void InputRow::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    for (QObject *child : children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // The left and right views belong to the field, not to the row, so this loop does not
        // reach them. The field takes its colour from its style sheet, and the border must stay
        // unfilled over it.
        if (w && w != m_cellTextField && w != m_border) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, color);
            w->setPalette(pal);
            w->setAutoFillBackground(true);
        }
    }
    applyFieldBackground();
    update();
}

void InputRow::setLeftView(QWidget *view)
{
    // Passing the current view returns early, so it is not deleted and then used.
    if (view == m_leftView) {
        return;
    }
    // The old left view is deleted; the new one becomes the field's child at its left edge.
    delete m_leftView;
    m_leftView = view;
    m_leftView->setParent(m_cellTextField);
    m_leftView->move(0, 0);
    m_leftView->show();
    updateFieldMargins();
}

void InputRow::updateFieldMargins()
{
    m_cellTextField->setTextMargins(m_leftView->width(), 0, m_rightView->width(), 0);
}

void InputRow::applyFieldBackground()
{
    // HexArgb keeps the alpha, so a translucent colour stays translucent in the sheet.
    m_cellTextField->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: %1; border: none; }")
            .arg(m_backgroundColor.name(QColor::HexArgb)));
}

void InputRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_backgroundColor);
}

namespace {

// The row's border lies over the field, as a layer border does.
class RowBorder final : public QWidget
{
public:
    explicit RowBorder(QWidget *row) : QWidget(row)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(row->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(style::separator(), 1));
        // Inset by half a point so the 1-point pen lands on whole pixels inside the rectangle.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

}  // namespace

void InputRow::addBorder()
{
    m_border = new RowBorder(this);
    // Raised so the border is drawn over the field, which covers the whole row.
    m_border->raise();
}

}  // namespace foundation::ui
