#pragma once

#include <QString>
#include <functional>

namespace foundation::ui {
class PickerPopup;
}

class QWidget;

namespace orders {

class VisitTimeChoices;

// The first-visit-time picker ("选择上课时间"): opens the popup picker over `host`'s window on
// `choices`, on today and its first hour when nothing was confirmed yet (`fresh`), else on the
// rows left last. "确认" hands `confirmed` the day and hour the columns show; "确认" and "取消"
// both take the picker away.
namespace visitTimePicker {

foundation::ui::PickerPopup *open(QWidget *host, VisitTimeChoices &choices, bool fresh,
                                  std::function<void(const QString &doorTime)> confirmed);

}  // namespace visitTimePicker

}  // namespace orders
