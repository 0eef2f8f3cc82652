#include "certification/DocumentSamplePanel.h"

#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QLabel>
#include <QPushButton>

namespace certification {

namespace style = foundation::style;

namespace {

QString boxStyle(const char *widget)
{
    return QStringLiteral("%1 { background: %2; color: %3; border: 0.5px solid %4; }")
        .arg(QLatin1String(widget), QLatin1String(style::kWhite), QLatin1String(style::kText),
             QLatin1String(style::kSeparator));
}

}  // namespace

QString DocumentSamplePanel::sampleNameOf(int slot)
{
    return slot == 0 ? QStringLiteral("身份证样式") : QStringLiteral("其他证件样式");
}

DocumentSamplePanel::DocumentSamplePanel(int slot, int w, QWidget *parent) : QWidget(parent), m_slot(slot)
{
    // Placed by hand: the boxes share their one-pixel borders, each overlapping its neighbour by
    // a pixel, which a layout does not do.
    auto *heading = new QLabel(QStringLiteral("温馨提示"), this);
    heading->setGeometry(0, 0, w, 44);
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(style::systemFont(15));
    heading->setStyleSheet(boxStyle("QLabel"));

    const int pictureHeight = qRound(0.7 * w);
    m_sample = new QLabel(this);
    m_sample->setGeometry(0, 44, w, pictureHeight);
    m_sample->setScaledContents(true);
    m_sample->setStyleSheet(boxStyle("QLabel"));
    m_sample->setPixmap(platform::Images::named(sampleNameOf(slot), QSize(w, pictureHeight)));
    m_sample->setAccessibleName(sampleNameOf(slot));

    const int buttonsTop = 44 + pictureHeight - 1;
    m_library = new QPushButton(QStringLiteral("选择图库"), this);
    m_library->setGeometry(0, buttonsTop, w / 2 + 1, 50);
    m_camera = new QPushButton(QStringLiteral("拍照"), this);
    m_camera->setGeometry(w / 2, buttonsTop, w - w / 2, 50);
    for (QPushButton *b : {m_library, m_camera}) {
        b->setFont(style::systemFont(15));
        b->setStyleSheet(boxStyle("QPushButton"));
    }
    connect(m_library, &QPushButton::clicked, this, [this] { emit sourceChosen(Library); });
    connect(m_camera, &QPushButton::clicked, this, [this] { emit sourceChosen(Camera); });
    resize(w, buttonsTop + 50 + 20);
}

}  // namespace certification
