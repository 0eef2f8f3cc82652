#pragma once

// A row of the category choice: the category's name with a 15-point inset, a hairline along
// the bottom, and an optional arrow at the right (the choice shows none).

#include <QWidget>

class QLabel;

namespace articles {

class CategoryRow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 50;

    explicit CategoryRow(const QString &title, QWidget *parent = nullptr);

    QString title() const;
    void addRightArrow();
    void removeRightArrow();
    bool hasRightArrow() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_arrow = nullptr;
};

}  // namespace articles
