/*
 * Builds the chat's input bar: a toolbar row holding a talk switch, a text line (or a hold-to-talk
 * button in its place), a face switch and a more switch, with an optional bottom panel (faces or
 * more actions) in a column below it. The bar grows upwards, keeping its bottom edge fixed:
 * willShowBottomHeight, for the panel or keyboard, and willShowInputTextViewToHeight, for the
 * line's content, both move the top edge and announce the new height through
 * didChangeFrameToHeight. The three panels are created on demand by buildPanels the first time
 * they are needed. Mouse events on the hold-to-talk button are caught by the event filter and
 * turned into press, drag-inside, drag-outside and release steps, which update the recording
 * indicator and emit the recording signals.
 */
#include "messaging/ChatInputBar.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/EmojiPanel.h"
#include "messaging/MorePanel.h"
#include "messaging/RecordingIndicator.h"
#include "platform/ui/Images.h"
#include "shell/LocalizedString.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace messaging {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

constexpr int kBarHeight = 46;
constexpr int kButtonSide = 36;
constexpr int kMinInputHeight = 36;
constexpr double kMaxInputHeight = 200;

// Builds a checkable switch whose unchecked (Off) icon is `normal` and whose checked (On) icon is
// `selected`, so a checked switch shows the keyboard image that brings the text line back.
QPushButton *modeButton(QWidget *parent, const QString &normal, const QString &selected,
                        const QString &name)
{
    QPushButton *button = kit::iconButton(normal, name, QSize(kButtonSide, kButtonSide), parent);
    QIcon icon;
    icon.addPixmap(platform::Images::named(normal, QSize(kButtonSide, kButtonSide)),
                   QIcon::Normal, QIcon::Off);
    icon.addPixmap(platform::Images::named(selected, QSize(kButtonSide, kButtonSide)),
                   QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    button->setIconSize(QSize(kButtonSide, kButtonSide));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

ChatInputBar::ChatInputBar(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chatInputBar"));
    setFrame(frame);
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("chatToolbar"));
    // The toolbar grows with the text (willShowInputTextViewToHeight); the panel that shows
    // stands under it.
    m_toolbar->setFixedHeight(kBarHeight);
    // The column has two items: the toolbar at index 0 and a stretch after it. willShowBottomView
    // inserts the open panel at index 1, between the two.
    m_column = new QVBoxLayout(this);
    // The bar's height is set by hand (it grows upwards from its bottom edge): the column
    // fills it and asks nothing of it.
    m_column->setSizeConstraint(QLayout::SetNoConstraint);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_toolbar);
    m_column->addStretch(1);

    m_styleButton = modeButton(m_toolbar, QStringLiteral("chatBar_record"),
                               QStringLiteral("chatBar_keyboard"), QStringLiteral("切换语音"));
    m_moreButton = modeButton(m_toolbar, QStringLiteral("chatBar_more"),
                              QStringLiteral("chatBar_keyboard"), QStringLiteral("更多"));
    m_faceButton = modeButton(m_toolbar, QStringLiteral("chatBar_face"),
                              QStringLiteral("chatBar_keyboard"), QStringLiteral("表情"));
    // b is captured in each lambda so buttonAction can tell which switch was clicked.
    for (QPushButton *b : {m_styleButton, m_faceButton, m_moreButton})
        connect(b, &QPushButton::clicked, this, [this, b] { buttonAction(b); });

    m_input = new ChatInputEdit(m_toolbar);
    m_input->setMinimumHeight(0);
    m_input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_input->setPlaceHolder(
        shell::localizedString(QStringLiteral("message.toolBar.inputPlaceHolder")));
    m_input->setAccessibleName(m_input->placeHolder());
    connect(m_input, &QTextEdit::textChanged, this, &ChatInputBar::textViewDidChange);
    connect(m_input, &ChatInputEdit::returnPressed, this, &ChatInputBar::sendTyped);
    connect(m_input, &ChatInputEdit::lengthLimitReached, this, &ChatInputBar::textLengthLimitReached);
    // Starting to type clears all three switches, which means none of them shows the keyboard
    // image while the line is being edited.
    connect(m_input, &ChatInputEdit::willBeginEditing, this, [this] {
        emit inputTextViewWillBeginEditing(m_input);
        m_faceButton->setChecked(false);
        m_styleButton->setChecked(false);
        m_moreButton->setChecked(false);
    });
    connect(m_input, &ChatInputEdit::didBeginEditing, this, [this] {
        // No on-screen keyboard comes up here to take the panel's place, so the panel goes
        // as editing begins.
        willShowBottomView(nullptr);
        emit inputTextViewDidBeginEditing(m_input);
    });

    m_recordButton = kit::button(
        shell::localizedString(QStringLiteral("message.toolBar.record.touch")),
        kit::ButtonRole::Secondary, m_toolbar);
    m_recordButton->setObjectName(QStringLiteral("holdToTalk"));
    m_recordButton->setFocusPolicy(Qt::NoFocus);
    m_recordButton->hide();
    // The filter takes the button's mouse events before the button sees them, and recording is
    // driven from eventFilter, not from the button's clicked signal.
    m_recordButton->installEventFilter(this);
    // Starts at the minimum line height so the first height change is measured from a single-line
    // bar.
    m_previousTextViewContentHeight = kMinInputHeight;

    // One row: the talk switch, the line (or the hold-to-talk button in its place), the face
    // and more switches, the switches on the bottom line as the line grows.
    m_row = new QHBoxLayout(m_toolbar);
    m_row->setSizeConstraint(QLayout::SetNoConstraint);
    m_row->setContentsMargins(8, 5, 8, 5);
    m_row->setSpacing(0);
    m_row->addWidget(m_styleButton, 0, Qt::AlignBottom);
    m_row->addSpacing(6);
    m_row->addWidget(m_input, 1);
    m_row->addWidget(m_recordButton, 1);
    m_row->addSpacing(10);
    m_row->addWidget(m_faceButton, 0, Qt::AlignBottom);
    m_row->addSpacing(8);
    m_row->addWidget(m_moreButton, 0, Qt::AlignBottom);
    placeToolbarButtons();
}

ChatInputBar::~ChatInputBar()
{
    // The filter is removed only when there is still a button to remove it from.
    if (m_recordButton)
        m_recordButton->removeEventFilter(this);
}

void ChatInputBar::setFrame(const QRect &frame)
{
    // The height is never below the toolbar's 46: a frame 30 high still gives a bar 46 high.
    setGeometry(frame.x(), frame.y(), frame.width(), std::max(frame.height(), kBarHeight));
}

void ChatInputBar::setMaxTextInputViewHeight(double height)
{
    // Capped at 200: asking for 300 gives 200, while asking for 120 gives 120.
    m_maxTextInputViewHeight = std::min(height, kMaxInputHeight);
}

void ChatInputBar::setMoreView(QWidget *view)
{
    m_moreView = view;
    if (view) {
        view->setParent(this);
        view->hide();
    }
}

// The panel's signals are connected only when it is an EmojiPanel; any other widget is only
// reparented under the bar and hidden.
void ChatInputBar::setFaceView(QWidget *view)
{
    m_faceView = view;
    if (!view)
        return;
    view->setParent(this);
    view->hide();
    if (auto *panel = qobject_cast<EmojiPanel *>(view)) {
        connect(panel, &EmojiPanel::selectedFacialView, this, &ChatInputBar::selectedFacialView);
        connect(panel, &EmojiPanel::sendFace, this, &ChatInputBar::sendFace);
    }
}

void ChatInputBar::setRecordView(QWidget *view)
{
    m_recordView = view;
    if (view) {
        view->setParent(this);
        view->hide();
    }
}

// Each of the three getters creates any missing panel first, so none of them returns null unless a
// setter has cleared its panel since then.
QWidget *ChatInputBar::moreView()
{
    buildPanels();
    return m_moreView;
}

QWidget *ChatInputBar::faceView()
{
    buildPanels();
    return m_faceView;
}

QWidget *ChatInputBar::recordView()
{
    buildPanels();
    return m_recordView;
}

RecordingIndicator *ChatInputBar::indicator() const
{
    // Gives null when the record view is not a RecordingIndicator, so every caller checks the
    // result before using it.
    return qobject_cast<RecordingIndicator *>(m_recordView.data());
}

// Only the missing panels are made, and their widths come from the bar's width at the time they
// are made. The more panel is 80 high, the face panel is 200 high, and the indicator is a
// 140-point square at (90, 130).
void ChatInputBar::buildPanels()
{
    const int w = width();
    if (!m_moreView)
        setMoreView(new MorePanel(QRect(0, kBarHeight, w, 80), MorePanel::WithoutCalls));
    if (!m_faceView) {
        auto *panel = new EmojiPanel;
        panel->resize(w, 200);
        setFaceView(panel);
    }
    if (!m_recordView)
        setRecordView(new RecordingIndicator(QRect(90, 130, 140, 140)));
}

void ChatInputBar::showEvent(QShowEvent *event)
{
    buildPanels();
    QWidget::showEvent(event);
}

void ChatInputBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_toolbar)
        placeToolbarButtons();
}

// The 0.5-wide outline is drawn on a rectangle widened by 0.25 on each side, so the stroke falls
// just outside the text line's geometry instead of over its edge.
void ChatInputBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(m_toolbar->geometry(), style::color(style::kPale));
    p.setPen(style::separator());
    p.drawLine(0, 0, width(), 0);
    if (m_input->isVisible()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(style::separator(), 0.5));
        p.setBrush(style::white());
        p.drawRoundedRect(QRectF(m_input->geometry()).adjusted(-0.25, -0.25, 0.25, 0.25), 6, 6);
    }
}

void ChatInputBar::placeToolbarButtons()
{
    // Laid out at once, also while the bar is hidden (its resize events, which would lay it
    // out, wait for the show): the column first, then the toolbar's row in the toolbar's frame.
    m_column->invalidate();
    m_column->activate();
    m_row->invalidate();
    m_row->activate();
    update();
}

// The panel is only taken out of the column and hidden; it stays a child of the bar and can be
// shown again later.
void ChatInputBar::dropBottomView()
{
    if (!m_activityBottomView)
        return;
    m_column->removeWidget(m_activityBottomView);
    m_activityBottomView->hide();
    m_activityBottomView = nullptr;
}

// Exactly one of the two widgets is visible at a time, taking the row's stretching slot between
// the switches.
void ChatInputBar::showRecordButton(bool talking)
{
    m_recordButton->setVisible(talking);
    m_input->setVisible(!talking);
    placeToolbarButtons();
}

// The button toggles before clicked is emitted, so `selected` is the switch's new state.
// setChecked on the other switches does not emit clicked, so those calls do not re-enter this
// method.
void ChatInputBar::buttonAction(QPushButton *sender)
{
    const bool selected = sender->isChecked();
    if (sender == m_styleButton) {
        if (selected) {
            m_faceButton->setChecked(false);
            m_moreButton->setChecked(false);
            willShowBottomView(nullptr);
            // Talking: what was typed is dropped and the line shrinks back.
            m_input->setText(QString());
            textViewDidChange();
            m_input->clearFocus();
            showRecordButton(true);
            emit didStyleChangeToRecord(true);
        } else {
            m_input->setFocus();
            showRecordButton(false);
            emit didStyleChangeToRecord(false);
        }
    } else if (sender == m_faceButton) {
        if (selected) {
            m_moreButton->setChecked(false);
            // Turning talk off here brings back the text line through showRecordButton(false)
            // below; focus is only cleared when the line was already showing.
            if (m_styleButton->isChecked())
                m_styleButton->setChecked(false);
            else
                m_input->clearFocus();
            willShowBottomView(faceView());
            showRecordButton(false);
        } else if (m_styleButton->isChecked()) {
            willShowBottomView(nullptr);
        } else {
            m_input->setFocus();
        }
    } else if (sender == m_moreButton) {
        if (selected) {
            m_faceButton->setChecked(false);
            if (m_styleButton->isChecked())
                m_styleButton->setChecked(false);
            else
                m_input->clearFocus();
            willShowBottomView(moreView());
            showRecordButton(false);
        } else {
            m_styleButton->setChecked(false);
            m_input->setFocus();
        }
    }
}

// `force` has no effect. The return value tells the caller whether the text line had focus before
// this call.
bool ChatInputBar::endEditing(bool force)
{
    Q_UNUSED(force);
    const bool hadFocus = m_input->hasFocus();
    m_input->clearFocus();
    m_faceButton->setChecked(false);
    m_moreButton->setChecked(false);
    willShowBottomView(nullptr);
    return hadFocus;
}

void ChatInputBar::keyboardWillChangeFrame(const QRect &begin, const QRect &end,
                                           int screenHeight)
{
    // Compares both edges with the screen's bottom. A keyboard that starts there is coming up, and
    // one that ends there is going down; anything else is a size change. Example: on a 667-high
    // screen, begin.top 667 and end height 216 grow the bar by 216 and drop the open panel.
    if (begin.top() == screenHeight) {
        // The keyboard comes up from below and takes the panel's place.
        willShowBottomHeight(end.height());
        dropBottomView();
        placeToolbarButtons();
    } else if (end.top() == screenHeight) {
        willShowBottomHeight(0);
    } else {
        willShowBottomHeight(end.height());
    }
}

void ChatInputBar::willShowBottomHeight(int height)
{
    // Closing when the bar is already only the toolbar changes nothing, so neither a new geometry
    // nor a signal is issued.
    if (height == 0 && this->height() == m_toolbar->height())
        return;
    m_isShowBottomView = height != 0;
    const int newHeight = m_toolbar->height() + height;
    const int oldHeight = this->height();
    // The top edge moves by the difference in height, so the bottom stays put. Example: a 46-high
    // bar with a 200-high panel becomes 246 high and moves up by 200.
    setGeometry(x(), y() + oldHeight - newHeight, width(), newHeight);
    emit didChangeFrameToHeight(newHeight);
}

void ChatInputBar::willShowBottomView(QWidget *view)
{
    // Asking for the panel that is already open does nothing, so it is never inserted into the
    // column twice.
    if (view == m_activityBottomView)
        return;
    dropBottomView();
    if (view) {
        willShowBottomHeight(view->height());
        view->setParent(this);
        // The panel keeps its own height; the bar has grown by it.
        view->setFixedHeight(view->height());
        m_column->insertWidget(1, view);
        view->show();
    } else {
        willShowBottomHeight(0);
    }
    m_activityBottomView = view;
    placeToolbarButtons();
}

void ChatInputBar::textViewDidChange()
{
    willShowInputTextViewToHeight(m_input->contentHeight());
}

void ChatInputBar::willShowInputTextViewToHeight(int height)
{
    // Clamps the content height to at least 36 and at most the maximum, then applies only the
    // change. Example: content 60 after 36 gives d = 24, so both the bar and the toolbar grow by
    // 24 and the top moves up by 24.
    const int target = int(std::min<double>(std::max(height, kMinInputHeight),
                                            m_maxTextInputViewHeight));
    if (target == m_previousTextViewContentHeight)
        return;
    const int d = target - m_previousTextViewContentHeight;
    setGeometry(x(), y() - d, width(), this->height() + d);
    m_toolbar->setFixedHeight(m_toolbar->height() + d);
    m_previousTextViewContentHeight = target;
    placeToolbarButtons();
    emit didChangeFrameToHeight(this->height());
}

void ChatInputBar::sendTyped()
{
    // The text is emitted before the line is cleared, and textViewDidChange then returns the bar
    // to a single-line height.
    emit didSendText(m_input->text());
    m_input->setText(QString());
    textViewDidChange();
}

void ChatInputBar::selectedFacialView(const QString &face, bool isDelete)
{
    QString text = m_input->text();
    if (isDelete || face.isEmpty()) {
        // Deletes the last character whole: an emoji outside the basic plane is two units,
        // whether the panel knows it or not.
        const qsizetype n = text.size();
        // A character outside the basic plane is a high-surrogate and low-surrogate pair, so both
        // units are removed together and no half pair is left behind.
        if (n > 1 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate())
            text.chop(2);
        else if (n > 0)
            text.chop(1);
    } else if (m_input->takes(face)) {
        text += face;
    }
    // The blocker stops setText from emitting textChanged, so textViewDidChange runs once, through
    // the explicit call below.
    const QSignalBlocker block(m_input);
    m_input->setText(text);
    textViewDidChange();
}

void ChatInputBar::sendFace()
{
    const QString text = m_input->text();
    // With an empty line the face panel's send button does nothing, and nothing is emitted.
    if (text.isEmpty())
        return;
    emit didSendText(text);
    m_input->setText(QString());
    textViewDidChange();
}

// --- Hold to talk --------------------------------------------------------------------------

bool ChatInputBar::eventFilter(QObject *watched, QEvent *event)
{
    // Every event it handles for the button returns true, so the button itself never sees the
    // press or release. A double click is swallowed too, so a fast second press does not start
    // another recording.
    if (watched != m_recordButton)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return true;
        m_recordPressed = true;
        m_recordInside = true;
        recordTouchDown();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_recordPressed)
            return true;
        const bool inside =
            m_recordButton->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint());
        // The drag signals are emitted only when the pointer crosses the button's edge, not on
        // every move.
        if (inside != m_recordInside) {
            m_recordInside = inside;
            if (inside)
                recordDragInside();
            else
                recordDragOutside();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_recordPressed || e->button() != Qt::LeftButton)
            return true;
        m_recordPressed = false;
        if (m_recordButton->rect().contains(e->position().toPoint()))
            recordTouchUpInside();
        else
            recordTouchUpOutside();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ChatInputBar::recordTouchDown()
{
    m_recordButton->setDown(true);
    m_recordButton->setText(shell::localizedString(QStringLiteral("message.toolBar.record.send")));
    // recordView() is called first because it builds the panels, so indicator() has a view to
    // cast.
    QWidget *view = recordView();
    if (RecordingIndicator *ind = indicator())
        ind->recordButtonTouchDown();
    emit didStartRecordingVoiceAction(view);
}

void ChatInputBar::recordTouchUpInside()
{
    QWidget *view = recordView();
    if (RecordingIndicator *ind = indicator())
        ind->recordButtonTouchUpInside();
    // The finish signal is emitted before detachRecordView, so handlers receive the view while it
    // is still shown.
    emit didFinishRecordingVoiceAction(view);
    detachRecordView();
}

void ChatInputBar::recordTouchUpOutside()
{
    QWidget *view = recordView();
    // On cancel the signal is emitted before the indicator hears of it, which is the reverse of
    // the order in recordTouchUpInside.
    emit didCancelRecordingVoiceAction(view);
    if (RecordingIndicator *ind = indicator())
        ind->recordButtonTouchUpOutside();
    detachRecordView();
}

void ChatInputBar::recordDragOutside()
{
    if (RecordingIndicator *ind = indicator())
        ind->recordButtonDragOutside();
    emit didDragOutsideAction(recordView());
}

void ChatInputBar::recordDragInside()
{
    if (RecordingIndicator *ind = indicator())
        ind->recordButtonDragInside();
    emit didDragInsideAction(recordView());
}

void ChatInputBar::detachRecordView()
{
    m_recordButton->setDown(false);
    m_recordButton->setText(
        shell::localizedString(QStringLiteral("message.toolBar.record.touch")));
    if (m_recordView) {
        m_recordView->hide();
        // Puts the indicator back under the bar and hidden, whatever parent it was given while it
        // was shown.
        m_recordView->setParent(this);
    }
}

}  // namespace messaging
