#pragma once

// The full-screen banner: a dimmed backdrop with a paged carousel card of promotion pictures,
// their page dots and a close area above the card's right corner. With more than one picture
// the card moves on by itself every 3.0 seconds (after the last page it starts again at the
// first); a drag holds the advance until it ends. A tap on a banner with a link posts
// "fullScreenAd" with {"adTitle", "adUrl", "adRemark"}; the close area posts "skipTheAD".
// The owner sets the four lists, builds the popup with initUI() and removes it.

#include "foundation/ui/BaseWidget.h"

#include <QPointer>
#include <QStringList>

class QLabel;
class QPushButton;
class QScrollArea;

namespace shell {

class BannerPageDots;

class BannerPopup : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    static constexpr int kAdvanceMs = 3000;

    explicit BannerPopup(QWidget *parent = nullptr);
    ~BannerPopup() override;

    QStringList titleArr, urlArr, image_newArr, remarkArray;

    // Builds the popup over `frame` from the four lists.
    void initUI(const QRect &frame);

    void bannerButtonClicked(int index);
    void skipTheAD();

    // The automatic advance.
    void createTimer();
    void startTimer();
    void stopTimer();
    void scrollViewScroll();
    bool hasTimer() const { return m_timerValid; }

    // The card's page shown now (0 first) and the dot lit.
    int currentPage() const;
    int currentDot() const;
    QScrollArea *scrollView() const { return m_scrollView; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *pageButton(int index) const { return m_pageButtons.value(index); }
    QWidget *card() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollTo(int offset, bool animated);
    void scrollViewDidScroll(int offset);
    void beginDragging();
    void endDragging();
    void invalidateTimer();

    QWidget *m_backView = nullptr;
    QScrollArea *m_scrollView = nullptr;
    BannerPageDots *m_pageControl = nullptr;
    QLabel *m_closePicture = nullptr;
    QPushButton *m_skip = nullptr;
    QList<QPushButton *> m_pageButtons;
    int m_cardWidth = 0;
    bool m_timerValid = false;
    quint64 m_tick = 0;  // a tick scheduled under an older number is not the timer's any more
    // Dragging the card with a finger.
    bool m_pressed = false;
    bool m_dragging = false;
    int m_pressX = 0;
    int m_pressOffset = 0;
};

}  // namespace shell
