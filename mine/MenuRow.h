#pragma once

// A menu row of the me pages: a 28-point picture, the title, a right-hand text (cut to half the
// row, ending just left of the arrow) and the arrow. clicked() when tapped.

#include <QWidget>

class QLabel;

namespace mine {

class MenuRow : public QWidget
{
    Q_OBJECT
public:
    explicit MenuRow(QWidget *parent = nullptr);

    QLabel *iconImage() const { return m_icon; }
    QLabel *nameTitle() const { return m_title; }
    QLabel *subTitle() const { return m_subTitle; }

    void setIcon(const QPixmap &picture);
    void setTitle(const QString &title);
    void setSubTitle(const QString &text);
    // The whole right-hand text (the label may show it cut).
    QString subTitleText() const { return m_subTitleText; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_subTitle;
    QString m_subTitleText;
};

}  // namespace mine
