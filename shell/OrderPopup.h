#pragma once

// An order popup as the shell sees it. The popups themselves belong to the course orders above
// the shell, which makes them by class name (ViewFactory); the shell's order-popup queue shows
// them and learns what the teacher answered from one typed signal, never by looking for their
// buttons or reading their properties.
//
//   auto *popup = qobject_cast<shell::OrderPopup *>(ViewFactory::make("ReservationBillView",
//   order)); connect(popup, &shell::OrderPopup::answered, this, [](shell::OrderAnswer a, const
//   QString &reason) {…});

#include "foundation/ui/BaseWidget.h"

#include <QString>

namespace shell {

// What the teacher answered on an order popup.
enum class OrderAnswer {
    Accepted,  // the popup's main answer: "马上联系" on an order, "知道了" on a notice
    Refused,  // "残忍拒绝" on an order (no reason yet); "确定" on the refusal reasons (its reason)
    Closed,  // the close button, or "取消" on the refusal reasons
    Chat,    // the chat icon took the popup away without an answer: the order still waits
};

class OrderPopup : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    using foundation::ui::BaseWidget::BaseWidget;

signals:
    // Sent once per answer the teacher gives; `reason` is the refusal reason for
    // OrderAnswer::Refused from the refusal reasons, empty otherwise.
    void answered(shell::OrderAnswer answer, const QString &reason);
};

}  // namespace shell
