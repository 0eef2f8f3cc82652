#include "mine/CertificationRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/Images.h"

#include <QLabel>
#include <QMouseEvent>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

CertificationRow::CertificationRow(QWidget *parent)
    : QWidget(parent),
      m_text(kit::label(QString(), kit::TextRole::Body, this)),
      m_detail(kit::label(QString(), kit::TextRole::Caption, this))
{
    setFixedHeight(style::kRowHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::white());
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);

    // The title spans the row so that a centred title is centred across it; the detail and
    // the arrow lie over its right end.
    const int w = platform::Device::screenSizePoints().width();
    m_text->setGeometry(15, 0, w - 20, 46);
    m_detail->setFont(style::systemFont(10));
    m_detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_detail->setGeometry(80, 0, w - 110, 46);
    auto *arrow = new QLabel(this);
    arrow->setGeometry(w - 22, 19, 7, 12);
    arrow->setScaledContents(true);
    arrow->setPixmap(platform::Images::named(QStringLiteral("右箭头.png"), QSize(7, 12)));
}

void CertificationRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace mine
