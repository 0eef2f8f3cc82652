#pragma once

#include <QPixmap>
#include <QPushButton>

class QLabel;

namespace foundation::ui {

// A button with a picture, a caption under it and a count badge at its top right (white
// caption: it sits on a coloured band).
class BadgeButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BadgeButton(const QRect &frame, QWidget *parent = nullptr);

    // Builds picture, caption and badge for the button's current size; a count of 0 hides the
    // badge.
    void setBasicButtonLeftImv(const QPixmap &picture, const QString &caption, qint64 count);
    // Shows the count on the badge (hidden for 0). Before the parts exist only the count is kept.
    void setInfoCount(qint64 count);
    qint64 infoCount() const { return m_infoCount; }

    double sWidth() const { return m_sWidth; }
    double sHeight() const { return m_sHeight; }

    QLabel *imageView() const { return m_imageView; }
    QLabel *textLabel() const { return m_textLabel; }
    QLabel *badgeLabel() const { return m_badgeLabel; }

protected:
    // An empty step for derived buttons; they call their own set-up from their constructor.
    virtual void uiConfig() {}

private:
    double m_sWidth = 0;
    double m_sHeight = 0;
    qint64 m_infoCount = 0;
    QLabel *m_imageView = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_badgeLabel = nullptr;
};

}  // namespace foundation::ui
