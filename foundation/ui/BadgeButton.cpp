/*
 * Lays out a flat button with a centred picture, a caption below it and a small round count badge
 * near the top right. All three are child labels that let clicks through to the button.
 * setBasicButtonLeftImv rebuilds the labels from the button's current size, and setInfoCount
 * updates the badge text and hides it at zero.
 */
#include "foundation/ui/BadgeButton.h"

#include "foundation/ui/Style.h"

#include <QLabel>

namespace foundation::ui {

BadgeButton::BadgeButton(const QRect &frame, QWidget *parent) : QPushButton(parent)
{
    setGeometry(frame);
    setFlat(true);
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // These hold the frame size before uiConfig runs. setBasicButtonLeftImv refreshes them from
    // the current size.
    m_sWidth = frame.width();
    m_sHeight = frame.height();
    uiConfig();
}

void BadgeButton::setBasicButtonLeftImv(const QPixmap &picture, const QString &caption,
                                        qint64 count)
{
    m_sWidth = width();
    m_sHeight = height();
    const double w = m_sWidth;
    const double h = m_sHeight;
    // Labels from any earlier call are deleted, so repeated calls do not stack them.
    delete m_imageView;
    delete m_textLabel;
    delete m_badgeLabel;

    m_imageView = new QLabel(this);
    // For a 90×60 button the picture is 20×20 at x = 45 − 10 = 35 and y = 12, centred horizontally
    // in the upper half.
    m_imageView->setGeometry(qRound(w / 2 - h / 6), qRound(h / 5), qRound(h / 3), qRound(h / 3));
    m_imageView->setScaledContents(true);
    m_imageView->setPixmap(picture);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_textLabel = new QLabel(caption, this);
    // The caption spans the full width. For a height of 60 it starts at y 40 and is 15 high.
    m_textLabel->setGeometry(0, qRound(h / 2 + 10), qRound(w), qRound(h / 4));
    m_textLabel->setFont(style::systemFont(12));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(caption);

    m_badgeLabel = new QLabel(this);
    // The badge is a fixed 15×15 at two thirds of the width; a 7px radius makes it round.
    m_badgeLabel->setGeometry(qRound(2 * w / 3), 5, 15, 15);
    m_badgeLabel->setFont(style::systemFont(10, true));
    m_badgeLabel->setAlignment(Qt::AlignCenter);
    m_badgeLabel->setStyleSheet(
        QStringLiteral("color: #ffffff; background-color: rgb(243, 151, 0);"
                       " border-radius: 7px;"));
    m_badgeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Children created after the button is shown stay hidden until shown explicitly.
    for (QLabel *l : {m_imageView, m_textLabel, m_badgeLabel}) {
        l->show();
    }
    setInfoCount(count);
}

void BadgeButton::setInfoCount(qint64 count)
{
    m_infoCount = count;
    // The count is kept even before a badge exists. setBasicButtonLeftImv applies its own count
    // argument when it builds one.
    if (!m_badgeLabel) {
        return;
    }
    m_badgeLabel->setText(QString::number(count));
    // Only zero hides the badge; a negative count is shown.
    m_badgeLabel->setVisible(count != 0);
}

}  // namespace foundation::ui
