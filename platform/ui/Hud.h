#pragma once

// The progress HUD: a dark rounded panel in the middle of a view with a spinner, a progress
// ring, a picture or nothing, and a text under it. Timed hiding runs on UiClock, so a test
// moves time with ManualUiClock instead of waiting.
//
//   auto *hud = platform::Hud::showHUDAddedTo(view, true);   // view nullptr: the key window
//   hud->setLabelText("正在提交...");
//   hud->setMode(platform::Hud::CustomView);
//   hud->setCustomImage(platform::Images::named("37x-Checkmark.png"));
//   hud->hide(true, 1500);                // hides after 1.5 s, then removes itself
//   platform::Hud::text("已保存", view, 2000);          // a message with no picture
//   platform::Hud::HUDForView(view);                   // the HUD still showing there, if any
//
// A HUD does not dim what is behind it unless setDimBackground(true).

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QTimer;

namespace platform {

class Hud final : public QWidget
{
    Q_OBJECT
public:
    enum Mode { Indeterminate, Determinate, CustomView, Text };

    explicit Hud(QWidget *view);

    static Hud *showHUDAddedTo(QWidget *view, bool animated);
    // Hides the newest HUD still showing on `view`; false when there is none.
    static bool hideHUDForView(QWidget *view, bool animated);
    static Hud *HUDForView(QWidget *view);
    static QList<Hud *> allHUDsForView(QWidget *view);

    // A message that shows for `ms` and goes away by itself.
    static Hud *text(const QString &text, QWidget *view, int ms);
    static Hud *icon(const QString &text, const QPixmap &icon, QWidget *view, int ms);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, int afterMs);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString labelText() const { return m_label; }
    void setLabelText(const QString &text);
    QString detailsLabelText() const { return m_details; }
    void setDetailsLabelText(const QString &text);
    QPixmap customImage() const { return m_image; }
    void setCustomImage(const QPixmap &image);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    bool dimBackground() const { return m_dim; }
    void setDimBackground(bool dim);
    // Whether the HUD removes and deletes itself once hidden (the default).
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    void setCompletion(std::function<void()> completion) { m_completion = std::move(completion); }
    // Moves the panel down (up for a negative value) from the middle of the view.
    int yOffset() const { return m_yOffset; }
    void setYOffset(int offset);
    // Space between the panel's edge and its content (20 unless told).
    int margin() const { return m_margin; }
    void setMargin(int margin);

    // True from the moment hide() takes effect.
    bool isFinished() const { return m_finished; }
    // The panel's rectangle inside the HUD (tests read where it sits).
    QRect panelRect() const;

signals:
    void wasHidden();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void done();
    // The width of the lines of `text` in the panel (the message in bold, the details not),
    // worked out once for each text and margin: the spinner repaints many times a second.
    int linesWidth(const QString &text, bool bold) const;
    struct Lines
    {
        QString text;
        int margin = -1;
        int width = 0;
    };
    mutable Lines m_labelLines;
    mutable Lines m_detailsLines;

    Mode m_mode = Indeterminate;
    QString m_label;
    QString m_details;
    QPixmap m_image;
    double m_progress = 0;
    bool m_dim = false;
    bool m_removeOnHide = true;
    bool m_finished = false;
    int m_yOffset = 0;
    int m_margin = 20;
    int m_angle = 0;
    quint64 m_hideToken = 0;
    QTimer *m_spin;
    std::function<void()> m_completion;
};

}  // namespace platform
