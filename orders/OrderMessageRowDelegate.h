#pragma once

// Paints an order message of the courses tab: a rounded card with the student's picture, the
// name with the subject, the server's state text, the teaching-plan link when plans are on, and
// an arrow strip at the right end. A tap on the link is told apart from a tap on the row.

#include "orders/OrderMessage.h"
#include "plans/PlanLinkButton.h"

#include "foundation/ui/PagedListModel.h"

#include <QRect>
#include <functional>
#include <optional>

namespace orders {

class RowPictures;

class OrderMessageRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeight = 72;
    using PlanLink = plans::PlanLinkButton::Look;
    using PlanLinkFor = std::function<std::optional<PlanLink>(const OrderMessage &)>;

    OrderMessageRowDelegate(RowPictures *pictures, PlanLinkFor planLink,
                            QObject *parent = nullptr);

    // Everything a row shows and where, in the row's coordinates, for a list `width` wide.
    struct Layout
    {
        QRect card;
        QRect avatar;
        QRect name;
        QString nameText;
        QRect plan;  // empty when the link is not shown
        std::optional<PlanLink> planLink;
        QRect result;
        QString resultText;
        QRect arrowStrip;
        QRect arrow;
    };
    static Layout layout(const OrderMessage &message, int width,
                         const std::optional<PlanLink> &plan);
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
