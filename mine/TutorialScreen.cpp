/*
 * Shows the tutorial pictures as full-screen pages side by side in one wide widget inside a scroll
 * area. Scrolling by hand is switched off, so only page buttons move it, by animating the
 * horizontal scroll bar's value. Each button captures the index of the page it sits on. "下一步" on
 * the last page and the corner exit both pop the screen. The bars hidden in viewWillAppear are
 * shown again in viewWillDisappear.
 */
#include "mine/TutorialScreen.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/services/Application.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

// All page buttons share one size, so each row centres them alike.
QPushButton *pageButton(const QString &title, QWidget *parent)
{
    auto *b = kit::button(title, kit::ButtonRole::Overlay, parent);
    b->setFixedSize(120, 50);
    return b;
}

}  // namespace

TutorialScreen::TutorialScreen(QWidget *parent) : BaseScreen(parent) {}

// The page count comes from this list. viewDidLoad builds one page per name, and rightPage uses
// its size to find the last page.
QStringList TutorialScreen::pictures()
{
    return {QStringLiteral("体验教程1.jpg"), QStringLiteral("体验教程2.jpg"),
            QStringLiteral("体验教程3.jpg"), QStringLiteral("体验教程4.jpg"),
            QStringLiteral("体验教程5.jpg")};
}

void TutorialScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    const QSize screen = platform::Device::screenSizePoints();
    const QStringList images = pictures();

    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("tutorialPages"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The finger does not move the pages: only the buttons do.
    m_scrollView->viewport()->setAttribute(Qt::WA_AcceptTouchEvents, false);
    // QAbstractSlider::setValue still works on a disabled bar, so scrollToPage can move the pages.
    m_scrollView->horizontalScrollBar()->setEnabled(false);
    m_scrollView->verticalScrollBar()->setEnabled(false);
    m_content = new QWidget;
    // One screen width per picture: five pictures on a 375-point screen make 1875 points.
    m_content->setFixedSize(screen.width() * int(images.size()), screen.height());
    auto *pages = new QHBoxLayout(m_content);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    for (int i = 0; i < images.size(); ++i) {
        auto *page = new QLabel(m_content);
        page->setFixedSize(screen);
        pages->addWidget(page);
        page->setScaledContents(true);
        // Black behind the picture; the row of buttons laid on the page fills nothing itself.
        page->setAutoFillBackground(true);
        QPalette black = page->palette();
        black.setColor(QPalette::Window, style::color(style::kBlack));
        page->setPalette(black);
        page->setPixmap(platform::Images::named(images[i], screen));

        // The page's buttons lie on its picture, two thirds of the way down.
        auto *onPage = new QVBoxLayout(page);
        // Puts the 50-point bar two thirds down. For example, a 667-point height gives a top
        // margin of 444.
        onPage->setContentsMargins(0, screen.height() * 2 / 3, 0, 0);
        onPage->setSpacing(0);
        auto *bar = new QWidget(page);
        bar->setFixedHeight(50);
        onPage->addWidget(bar);
        onPage->addStretch(1);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(50);
        row->addStretch(1);
        // Page 0 gets a null entry in m_previous, so both lists stay indexed by page.
        if (i > 0) {
            QPushButton *back = pageButton(QStringLiteral("上一步"), bar);
            // i is captured by value, so each button acts for the page it sits on, not for the
            // page computed from the scroll position.
            connect(back, &QPushButton::clicked, this, [this, i] { leftPage(i); });
            row->addWidget(back);
            m_previous.append(back);
        } else {
            m_previous.append(nullptr);
        }
        QPushButton *next = pageButton(QStringLiteral("下一步"), bar);
        connect(next, &QPushButton::clicked, this, [this, i] { rightPage(i); });
        row->addWidget(next);
        row->addStretch(1);
        m_next.append(next);
    }
    m_scrollView->setWidget(m_content);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scrollView);

    m_skip = kit::button(QString(), kit::ButtonRole::Plain, this);
    m_skip->setObjectName(QStringLiteral("tutorialExit"));
    m_skip->setAccessibleName(QStringLiteral("退出"));
    m_skip->setIcon(platform::Images::icon(QStringLiteral("体验教程退出.png")));
    m_skip->setIconSize(QSize(40, 40));
    // Over the pages, not in their row: an 80-point square at the top right corner is its tap
    // area, and the cross centred in a frame reaching past the top and right edges sits where
    // the pictures leave room for it.
    m_skip->setGeometry(screen.width() - 80, -20, 120, 100);
    connect(m_skip, &QPushButton::clicked, this, &TutorialScreen::exit);
    // Keeps the exit above the scroll area in the stacking order, since it overlaps the pages
    // without a layout.
    m_skip->raise();
}

void TutorialScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Without a navigation controller, only the status bar is hidden.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
    platform::Application::shared().setStatusBarHidden(true);
}

void TutorialScreen::viewWillDisappear(bool animated)
{
    BaseScreen::viewWillDisappear(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
    platform::Application::shared().setStatusBarHidden(false);
}

int TutorialScreen::currentPage() const
{
    const int w = platform::Device::screenSizePoints().width();
    // Rounds to the nearest page: with a width of 375, a value of 200 gives (200 + 187) / 375 = 1.
    // Before viewDidLoad it reports 0.
    return m_scrollView ? (m_scrollView->horizontalScrollBar()->value() + w / 2) / w : 0;
}

// QList::value gives null out of range, so unbuilt pages give null, as does previousButton(0).
QPushButton *TutorialScreen::nextButton(int page) const { return m_next.value(page); }

QPushButton *TutorialScreen::previousButton(int page) const { return m_previous.value(page); }

void TutorialScreen::scrollToPage(int page)
{
    QScrollBar *bar = m_scrollView->horizontalScrollBar();
    const int to = page * platform::Device::screenSizePoints().width();
    // Lets each animation step skip the write if the scroll bar has been deleted meanwhile.
    QPointer<QScrollBar> guard(bar);
    // Animates from wherever the bar is now to the page's left edge, page × screen width.
    platform::Animation::run(this, 300, bar->value(), to, [guard](double v) {
        if (guard)
            guard->setValue(qRound(v));
    }, {});
}

void TutorialScreen::rightPage(int page)
{
    // With five pictures, page index 4 leaves instead of scrolling.
    if (page == int(pictures().size()) - 1)
        exit();
    else
        scrollToPage(page + 1);
}

// qMax clamps at page 0.
void TutorialScreen::leftPage(int page) { scrollToPage(qMax(0, page - 1)); }

// Pops with animation. Without a navigation controller, nothing happens.
void TutorialScreen::exit()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

}  // namespace mine
