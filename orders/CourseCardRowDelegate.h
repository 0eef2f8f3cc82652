#pragma once

// Paints a course card of the courses tab: a rounded card with the student's avatar, name and
// gender, grade and subject, the order number, the hours left and bought as numbers and as an
// upright gauge, an optional ribbon, and the teaching-plan link. A tap on the link is told apart
// from a tap anywhere else on the row.

#include "orders/CourseCard.h"
#include "plans/PlanLinkButton.h"

#include "foundation/ui/PagedListModel.h"

#include <QColor>
#include <QRect>
#include <functional>
#include <optional>

namespace orders {

class RowPictures;

class CourseCardRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeight = 146;
    using PlanLink = plans::PlanLinkButton::Look;
    // The plan link a card shows; none when plans are off.
    using PlanLinkFor = std::function<std::optional<PlanLink>(const CourseCard &)>;

    CourseCardRowDelegate(RowPictures *pictures, PlanLinkFor planLink, QObject *parent = nullptr);

    // Everything a row shows and where, in the row's coordinates, for a list `width` wide.
    struct Layout
    {
        QRect card;
        QColor cardColor;
        QRect ribbon;
        QString ribbonText;  // empty: no ribbon
        QRect avatar;
        QRect name;
        QString nameText;    // cut with "…" to fit
        QRect genderSign;
        QString genderPicture;
        QRect grade;
        QString gradeText;
        QRect plan;          // empty when the link is not shown
        std::optional<PlanLink> planLink;
        QRect number;
        QString numberText;
        QRect remaining;
        QString remainingText;
        QRect remainingCaption;
        QRect total;
        QString totalText;
        QRect totalCaption;
        QRect gauge;         // the upright track
        CourseCard::Gauge gaugeValue;
        QString thumbPicture;
        QRect thumb;
    };
    static Layout layout(const CourseCard &card, int width, const std::optional<PlanLink> &plan);

    // The card's fonts.
    static QFont nameFont();
    static QFont planFont();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void tapped(int row);
    void planTapped(int row);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &) const override { return kHeight; }

private:
    RowPictures *m_pictures;
    PlanLinkFor m_planLink;
};

}  // namespace orders
