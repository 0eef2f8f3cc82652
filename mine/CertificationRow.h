#pragma once

// The me tab's certification row: a title across the whole row ("认证" left-aligned when signed
// in, "去登录" centred when signed out), a small right-hand text and the arrow.

#include <QWidget>

class QLabel;

namespace mine {

class CertificationRow : public QWidget
{
    Q_OBJECT
public:
    explicit CertificationRow(QWidget *parent = nullptr);

    QLabel *textLabelCell() const { return m_text; }
    QLabel *detailTextLabelCell() const { return m_detail; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_text;
    QLabel *m_detail;
};

}  // namespace mine
