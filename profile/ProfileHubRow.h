#pragma once

#include <QWidget>

class QLabel;

namespace profile {

// One row of the personal centre: icon, title, subtitle, the dot that shows while that part of
// the profile is missing, and the arrow. clicked() on a tap anywhere in it.
class ProfileHubRow : public QWidget
{
    Q_OBJECT
public:
    ProfileHubRow(const QString &icon, const QString &title, const QString &subtitle,
                  QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setDotVisible(bool visible);
    bool isDotVisible() const;
    QLabel *dot() const { return m_dot; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_dot;
};

}  // namespace profile
