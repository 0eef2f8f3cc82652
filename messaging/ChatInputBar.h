#pragma once

// The input bar at the bottom of the chat: a 46-point bar with, from left to right, the switch
// between typing and talking, the input line (or, when talking, the hold-to-talk button in its
// place), the face button and the more button; below the bar at most one of the face panel
// and the more panel. It grows upwards as the typed text needs more lines (up to
// maxTextInputViewHeight) and up again by the panel shown, keeping its bottom edge where it
// is, and reports every new height so that the chat screen can move its message list.
//
//   auto *bar = new ChatInputBar(QRect(0, h - ChatInputBar::defaultHeight(), w, 46), screen);
//   bar->setMoreView(new MorePanel(QRect(0, 46, w, 80), MorePanel::WithCalls));  // before show
//   connect(bar, &ChatInputBar::didSendText, screen, &ChatScreen::sendText);
//   connect(bar, &ChatInputBar::didChangeFrameToHeight, screen, &ChatScreen::barHeightChanged);
//   connect(bar, &ChatInputBar::didStartRecordingVoiceAction, screen, &ChatScreen::startRecord);
//
// The face panel's delete key removes the last character whole, an emoji outside the panel's
// table included (two UTF-16 units).

#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace messaging {

class ChatInputEdit;
class EmojiPanel;
class MorePanel;
class RecordingIndicator;

class ChatInputBar final : public QWidget
{
    Q_OBJECT
public:
    enum ButtonTag { StyleTag = 0, FaceTag = 1, MoreTag = 2 };

    static int defaultHeight() { return 46; }

    explicit ChatInputBar(const QRect &frame, QWidget *parent = nullptr);
    ~ChatInputBar() override;

    // A height below the bar's 46 points is raised to 46.
    void setFrame(const QRect &frame);

    double maxTextInputViewHeight() const { return m_maxTextInputViewHeight; }
    // Values above 200 are lowered to 200.
    void setMaxTextInputViewHeight(double height);

    // The panels below the bar and the recording indicator. Set them before the bar is shown;
    // the bar makes the ones left unset (a more panel without calls).
    void setMoreView(QWidget *view);
    void setFaceView(QWidget *view);
    void setRecordView(QWidget *view);
    QWidget *moreView();
    QWidget *faceView();
    QWidget *recordView();

    ChatInputEdit *inputTextView() const { return m_input; }
    QPushButton *recordButton() const { return m_recordButton; }
    QPushButton *styleChangeButton() const { return m_styleButton; }
    QPushButton *faceButton() const { return m_faceButton; }
    QPushButton *moreButton() const { return m_moreButton; }
    QWidget *toolbarView() const { return m_toolbar; }
    // The panel shown below the bar, or null.
    QWidget *activityBottomView() const { return m_activityBottomView; }
    bool isShowBottomView() const { return m_isShowBottomView; }
    bool isTalking() const { return m_styleButton->isChecked(); }

    // Ends editing: the keyboard goes, face and more are unselected and the panel goes.
    bool endEditing(bool force);
    // The keyboard's frame is about to change (screen coordinates; `screenHeight` is where a
    // hidden keyboard's top lies). Where the platform has no on-screen keyboard nobody calls it.
    void keyboardWillChangeFrame(const QRect &begin, const QRect &end, int screenHeight);

    // What the face panel reports: an emoji to append, or a delete backwards.
    void selectedFacialView(const QString &face, bool isDelete);
    void sendFace();

signals:
    void didChangeFrameToHeight(double height);
    void didStyleChangeToRecord(bool changedToRecord);
    void inputTextViewWillBeginEditing(messaging::ChatInputEdit *input);
    void inputTextViewDidBeginEditing(messaging::ChatInputEdit *input);
    void didSendText(const QString &text);
    // The input line refused or cut text at its limit (ChatInputEdit::kMaxLength).
    void textLengthLimitReached();
    void didStartRecordingVoiceAction(QWidget *recordView);
    void didCancelRecordingVoiceAction(QWidget *recordView);
    void didFinishRecordingVoiceAction(QWidget *recordView);
    void didDragOutsideAction(QWidget *recordView);
    void didDragInsideAction(QWidget *recordView);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildPanels();
    void buttonAction(QPushButton *sender);
    void willShowBottomHeight(int height);
    void willShowBottomView(QWidget *view);
    void textViewDidChange();
    void willShowInputTextViewToHeight(int height);
    void placeToolbarButtons();
    void dropBottomView();
    void showRecordButton(bool talking);
    void sendTyped();

    void recordTouchDown();
    void recordTouchUpInside();
    void recordTouchUpOutside();
    void recordDragOutside();
    void recordDragInside();
    void detachRecordView();
    RecordingIndicator *indicator() const;

    QWidget *m_toolbar = nullptr;
    QHBoxLayout *m_row = nullptr;
    QVBoxLayout *m_column = nullptr;  // the toolbar over the panel that shows, if any
    QPushButton *m_styleButton = nullptr;
    QPushButton *m_faceButton = nullptr;
    QPushButton *m_moreButton = nullptr;
    ChatInputEdit *m_input = nullptr;
    QPushButton *m_recordButton = nullptr;
    QPointer<QWidget> m_moreView;
    QPointer<QWidget> m_faceView;
    QPointer<QWidget> m_recordView;
    QPointer<QWidget> m_activityBottomView;
    double m_maxTextInputViewHeight = 200;
    int m_previousTextViewContentHeight = 36;
    bool m_isShowBottomView = false;
    bool m_recordInside = false;
    bool m_recordPressed = false;
};

}  // namespace messaging
