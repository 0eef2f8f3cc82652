#pragma once

// The header of the configurable me page: the avatar in a ring over a background picture, a
// line of text under it, and the QR-code and home-page buttons with their captions lying behind
// the avatar (they carry no action there).

#include <QWidget>

class QLabel;
class QPushButton;

namespace mine {

class TeacherHeaderRow : public QWidget
{
    Q_OBJECT
public:
    explicit TeacherHeaderRow(QWidget *parent = nullptr);

    static int rowHeight();  // screen width × 592 / 1242

    QLabel *iconImageview() const { return m_avatar; }
    QLabel *teacherTag() const { return m_tag; }
    QPushButton *card() const { return m_card; }
    QPushButton *host() const { return m_host; }

    // Stretches the row when the page is pulled down past its top (offset below 0).
    void scrollViewDidScroll(int offset);

private:
    QLabel *m_background;
    QLabel *m_avatar;
    QLabel *m_tag;
    QPushButton *m_card;
    QPushButton *m_host;
};

}  // namespace mine
