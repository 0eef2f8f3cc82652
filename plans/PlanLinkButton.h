#pragma once

// The small link through which an order's teaching plan is reached: a one-line title, a small
// arrow right after it, and a transparent button over both that reports a tap with the order id
// the link stands for. The order screens change title, colour and arrow to tell the state of the
// order's plan (lookForState) and open the plan screens from the tap.
//
//   auto *link = new plans::PlanLinkButton(QRect(0, 0, 200, 30), style::systemFont(11),
//                                          style::green(), QStringLiteral("查看教学计划"), card);
//   link->applyLook(plans::PlanLinkButton::lookForState(state));
//   link->setOrderID(orderId);
//   link->setBlock([](const QString &orderId) { ... });
//
// List rows paint the link instead of holding one (no widget per row): they use geometryFor()
// and paint() with the same measures, and test taps against the geometry's tap area.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPainter;
class QPushButton;

namespace plans {

class PlanLinkButton : public QWidget
{
    Q_OBJECT
public:
    // The widest a title is measured; a longer one shows what fits in one line of it.
    static constexpr int kMaxTitleWidth = 300;
    static constexpr int kArrowSide = 10;
    static constexpr const char *kDefaultArrow = "新查看教学计划详情_green";

    // What the link shows for the state of an order's plan.
    struct Look
    {
        QString title;
        QColor color;
        QString arrowPicture;
        bool operator==(const Look &) const = default;
    };
    // "sended", "not_send" and "viewed" have their own look; no state, or any other text, asks
    // for a plan to be set.
    static Look lookForState(const std::optional<QString> &state);

    // Where title, arrow and tap area sit in a link of `height` whose top left is (0, 0).
    struct Geometry
    {
        QRect title;
        QRect arrow;
        QRect tapArea;
    };
    static Geometry geometryFor(const QString &title, const QFont &font, int height,
                                QSize arrowSize = QSize(kArrowSide, kArrowSide));
    // Paints the link with its top left at `origin`, as the widget shows it.
    static void paint(QPainter *painter, const QPoint &origin, int height, const QFont &font,
                      const Look &look);

    PlanLinkButton(const QRect &frame, const QFont &font, const QColor &textColor,
                   const QString &text, QWidget *parent = nullptr);

    QLabel *buttonTextLabel() const { return m_title; }
    QLabel *rightArrow() const { return m_arrow; }
    // The inner button; an owner may connect its own handler to its clicked() signal.
    QPushButton *checkTeachPlan() const { return m_button; }

    void changeBtnTitle(const QString &title);
    void changeBtnTextColor(const QColor &color);
    void changeBtnImageName(const QString &picture);
    void changeBtnTitle(const QString &title, const QColor &color, const QString &picture);
    void applyLook(const Look &look) { changeBtnTitle(look.title, look.color, look.arrowPicture); }
    // The arrow takes the rectangle's size around its centre; the tap area follows its width.
    void changeBtnImageFrame(const QRect &rect);

    QString orderID() const { return m_orderID; }
    void setOrderID(const QString &orderId) { m_orderID = orderId; }
    // What a tap does: called with the order id. Without one a tap does nothing here.
    void setBlock(std::function<void(const QString &orderId)> block) { m_block = std::move(block); }

    QString title() const;
    QColor titleColor() const { return m_color; }
    QString arrowPicture() const { return m_picture; }

private:
    void click();
    void fit();

    QLabel *m_title;
    QLabel *m_arrow;
    QPushButton *m_button;
    QColor m_color;
    QString m_picture;
    QString m_orderID;
    std::function<void(const QString &)> m_block;
};

}  // namespace plans
