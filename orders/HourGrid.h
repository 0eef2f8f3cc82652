#pragma once

// The hour grid of a course card: one square cell per hour, four to a row, each drawn in the
// look of its hour's state. Cells of pending hours (and of any state without a look of its own)
// can be selected; every change of the selection is reported with the selected hours, their
// count and their cells' tags. The detail screen builds one over the card's hours for the
// selection reminder.
//
// Tags: the cell in row r and column c has the tag r × 4 + c, except that the first cell's tag
// 0 is 123456; a cell's tag text is its index in decimal ("0" for the first cell).

#include "orders/CourseHour.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace orders {

class HourGrid final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFirstTag = 123456;
    static constexpr int kColumns = 4;
    static constexpr int kGap = 5;

    using Block =
        std::function<void(const QList<CourseHour> &selected, int counts, const QStringList &tags)>;

    // How a cell shows its hour's state ("status" compared as text).
    struct Look
    {
        QString stateWord;  // drawn under the title; empty for a tappable cell
        QColor border;
        QColor titleColor;
        bool tappable = false;
        bool showsConfirmTime = false;
    };
    static Look lookFor(const QString &status);

    // A grid `width` wide; its height follows its hours.
    explicit HourGrid(int width, QWidget *parent = nullptr);

    // Builds the cells anew, with an empty selection.
    void setArray(const QList<CourseHour> &hours);
    const QList<CourseHour> &array() const { return m_hours; }
    void setBlock(Block block) { m_block = std::move(block); }

    // The side of a cell in whole points.
    int hwLen() const { return m_hwLen; }
    static int tagFor(int index) { return index == 0 ? kFirstTag : index; }
    static int indexForTag(int tag) { return tag == kFirstTag ? 0 : tag; }
    QRect cellRect(int index) const;
    // What a cell says: the title, its state word and a confirmed hour's time.
    QString cellText(int index) const;

    // Toggles the cell's selection, as a tap on it does; a cell that is not tappable stays.
    void toggle(int index);
    bool isSelected(int index) const { return m_selected.contains(index); }
    const QList<CourseHour> &courseIdArray() const { return m_courseIdArray; }
    const QStringList &buttonTagArr() const { return m_buttonTagArr; }
    int counts() const { return m_counts; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF cellRectF(int index) const;
    void paintCell(QPainter &p, int index) const;

    QList<CourseHour> m_hours;
    QList<int> m_selected;  // indexes, in order of selection
    QList<CourseHour> m_courseIdArray;
    QStringList m_buttonTagArr;
    int m_counts = 0;
    int m_hwLen = 0;
    Block m_block;
};

}  // namespace orders
