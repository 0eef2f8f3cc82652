#pragma once

#include <QWidget>

class QLabel;

namespace profile {

// One promise of the guarantees editor: its icon with the word on it, the text, and the tick.
class GuaranteeRow : public QWidget
{
    Q_OBJECT
public:
    GuaranteeRow(const QString &icon, const QString &word, const QString &text,
                 QWidget *parent = nullptr);

    void setTicked(bool ticked);
    bool isTicked() const { return m_ticked; }
    QString text() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text;
    QLabel *m_tick;
    bool m_ticked = false;
};

}  // namespace profile
