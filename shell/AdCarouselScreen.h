#pragma once

// The full-screen advertisement carousel: pictures over a dimmed screen, turning every 3.0
// seconds, one dot a picture, and a close area at the top right. A tap on a picture with a link
// posts "fullScreenAd" {"adTitle", "adUrl"}; the close area posts "skipTheAD". Nothing in the
// client opens this screen (the main screen shows the same carousel in its banner popup); it
// is kept ready with the same behaviour.

#include "platform/core/NetworkAccess.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace shell {

class AdCarouselScreen : public platform::ViewController
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("SplitADViewController"); }

    explicit AdCarouselScreen(QWidget *parent = nullptr);
    ~AdCarouselScreen() override;

    // Set before the screen is shown: one entry a picture (a shipped picture's name, or an
    // address beginning with "/" or "http:"), with its link and title at the same position.
    QStringList image_newArr;
    QStringList urlArr;
    QStringList titleArr;

    QWidget *backView() const { return m_backView; }
    QWidget *scrollView() const { return m_scrollView; }
    QPushButton *skip() const { return m_skip; }
    QTimer *timer() const { return m_timer; }

    int pageCount() const { return int(image_newArr.size()); }
    int currentPage() const { return m_currentPage; }
    double contentOffset() const { return m_offset; }
    // Moves the pages to `offset` (as a scroll view's didScroll): past the last page the
    // carousel jumps back to the first one, and the current dot follows.
    void setContentOffset(double offset);
    // Width of one page: the screen width less 60 points.
    int pageWidth() const;

    void createTimer();
    void startTimer();
    void stopTimer();
    void scrollViewScroll();
    void bannerBtnClick(int index);
    void skipTheAD();
    // Dragging by hand: the timer stops while a finger is on the pictures.
    void scrollViewWillBeginDragging();
    void scrollViewWillEndDragging();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPages();
    void scrollTo(double offset, bool animated);

    QPointer<QWidget> m_backView;
    QPointer<QWidget> m_scrollView;
    QPointer<QWidget> m_pageControl;
    QPointer<QPushButton> m_skip;
    QList<QPointer<QPushButton>> m_pages;
    QPointer<QTimer> m_timer;
    platform::NetworkAccess m_pictures{this};
    double m_offset = 0;
    int m_currentPage = 0;
    bool m_dragging = false;
    QPoint m_dragStart;
    double m_dragStartOffset = 0;
    bool m_dragMoved = false;
};

}  // namespace shell
