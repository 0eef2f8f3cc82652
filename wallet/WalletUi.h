#pragma once

// Small pieces the wallet screens share: the loading overlay on the key window, the system
// alerts, the empty state of a list and a row with an icon.

#include "foundation/ui/Kit.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QFrame;

namespace foundation::ui {
class LoadingOverlay;
}
namespace foundation::net {
struct ApiResult;
}
namespace platform {
class ScreenStage;
}

namespace wallet::ui {

// The loading overlay laid over the key window below its bar (one per screen; showing it again
// while it shows keeps the one there).
void showLoading(QPointer<foundation::ui::LoadingOverlay> &slot);
void hideLoading(QPointer<foundation::ui::LoadingOverlay> &slot);

// A system alert with one button (no action) or two (the first runs `first`).
void alert(const QString &title, const QString &message, const QString &button = QStringLiteral("确定"),
           std::function<void()> action = {});
void ask(const QString &title, const QString &message, const QString &first,
         const QString &second, std::function<void()> onFirst, std::function<void()> onSecond = {});

// The picture "失望表情.png" with one centred line under it, laid over `host` at the top.
QWidget *emptyState(const QString &text, QWidget *host);

// A typing rule on a field, told what an edit replaces: the length of the replaced range of
// `current` and the replacement text (what the phone's "should change characters" gets).
using EditCheck = std::function<bool(const QString &current, int rangeLength,
                                     const QString &replacement)>;
void installEditRule(QLineEdit *field, EditCheck accepts);

using foundation::ui::kit::fill;
// A white panel framed by a one-pixel line of `line`.
QFrame *framedPanel(const QColor &line, QWidget *parent);

// A picture of `name` scaled into `size`, for labels.
void setPicture(QLabel *label, const QString &name, const QSize &size, bool round = false);

// For the screens tool: a reply made of JSON text, as the marketplace would send it, and the
// message HUDs taken off a window (the failed requests of a screen shown without a server).
foundation::net::ApiResult fixtureReply(const char *json);
void clearMessages(QWidget *window);
// Signs in the teacher that the screens tool names (settings "screens/account" and
// "screens/password"), waiting on `stage` for the answer; false when none is named or it fails.
bool previewSignIn(platform::ScreenStage &stage);
// Binds a card for the signed-in teacher through the marketplace, waiting on `stage`.
void previewAddCard(platform::ScreenStage &stage, const QString &bank, const QString &number);

// A white row: an optional icon, a title, a value on the right, an arrow and a line.
class MenuRow final : public QWidget
{
    Q_OBJECT
public:
    MenuRow(const QString &icon, const QString &title, QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_title; }
    QLabel *valueLabel() const { return m_value; }
    void setValue(const QString &value);
    void setLineVisible(bool visible);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_value;
    QFrame *m_line;
};

}  // namespace wallet::ui
