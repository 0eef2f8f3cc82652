#pragma once

// The me pages' avatar: a round 80-point picture in a translucent white ring two points wide,
// laid on the header's background picture.

#include <QWidget>

class QLabel;

namespace mine {

class AvatarRing final : public QWidget
{
public:
    explicit AvatarRing(QWidget *parent = nullptr);

    QLabel *avatar() const { return m_avatar; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_avatar;
};

}  // namespace mine
