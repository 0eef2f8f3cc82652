/*
 * Runs the evaluations page: a summary row with the count, score and stars, above a paged list of
 * evaluations painted by a delegate. The delegate's static geometry helpers (heights, the delete
 * label, the thumbnail rectangles) are shared by painting and by the viewport event filter, so a
 * tap lands where things are drawn. Deletion goes from a confirmation popup to a request that
 * names the evaluation by its id. Once the request succeeds, that row is removed and the count in
 * the summary drops by one; an empty page or a signed-out user gets the empty state instead.
 */
#include "students/EvaluationsScreen.h"

#include "foundation/core/Score.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/NumberText.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "students/StarRating.h"
#include "students/ZoomableThumbnail.h"

#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace students {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(EvaluationsScreen, "NewMyEvaluationViewController")

namespace {

// Thumbnails are 70 pixels square and placed every 73, leaving a 3-pixel gap.
constexpr int kThumb = 70;
constexpr int kThumbStep = 73;
constexpr int kStarSide = 14;
// The message text starts 55 pixels below the row's top, under the name, the date and the stars.
constexpr int kTextTop = 55;

QString text(const QVariant &v) { return platform::valueText(v); }

// The average score arrives as a variant; it goes through text and is then parsed as a score.
double scoreOf(const Evaluation &evaluation)
{
    return foundation::score::fromText(text(evaluation.avg_score));
}

}  // namespace

// ---- the summary

EvaluationSummaryRow::EvaluationSummaryRow(QWidget *parent)
    : QWidget(parent),
      m_count(kit::label(QString(), kit::TextRole::Secondary)),
      m_score(new QLabel),
      m_stars(new StarRating)
{
    setObjectName(QStringLiteral("evaluationSummary"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, style::white());
    setPalette(p);
    m_count->setFont(style::systemFont(14));
    m_score->setAlignment(Qt::AlignCenter);
    // The figures large and the unit small: rich text of our own.
    m_score->setTextFormat(Qt::RichText);
    // Five 25-pixel stars with four 10-pixel gaps: 5 × 25 + 4 × 10 = 165 wide.
    m_stars->setFixedSize(5 * 25 + 4 * 10, 25);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 0);
    column->setSpacing(0);
    m_count->setFixedHeight(30);
    column->addWidget(m_count);
    m_score->setFixedHeight(80);
    column->addWidget(m_score);
    column->addWidget(m_stars, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    setFixedHeight(185);
}

void EvaluationSummaryRow::setScore(double score, const QString &count)
{
    m_count->setText(QStringLiteral("评价数量: ") + count);
    // The figures large, the unit small.
    const QString figures = StarRating::scoreText(score);
    // Everything but the last character of the score text is drawn at 37px and the last character
    // at 16px; for a text of n characters that is n − 1 large and 1 small.
    m_score->setText(QStringLiteral("<span style=\"font-size:37px;color:%1\">%2</span>"
                                    "<span style=\"font-size:16px;color:%1\">%3</span>")
                         .arg(QLatin1String(style::kText), figures.chopped(1), figures.right(1)));
    // Screen readers get the plain score text rather than the rich markup.
    m_score->setAccessibleName(figures);
    m_stars->setRating(score);
}

// ---- the row

EvaluationRowDelegate::EvaluationRowDelegate(QObject *parent)
    : RowDelegate(parent), m_pictures(new ui::RowPictures(this))
{
    connect(m_pictures, &ui::RowPictures::changed, this, [this] {
        if (auto *view = qobject_cast<QAbstractItemView *>(this->parent()))
            view->viewport()->update();
    });
}

QStringList EvaluationRowDelegate::pictures(const Evaluation &evaluation)
{
    const QString joined = text(evaluation.sourcePathFormats);
    // An empty field gives no pictures; splitting it would give one empty address.
    if (joined.isEmpty())
        return {};
    return joined.split(QLatin1Char(','));
}

QString EvaluationRowDelegate::nameText(const Evaluation &evaluation)
{
    // The score text is the name's suffix; paintRow depends on that to colour it separately.
    return text(evaluation.nickname) + QStringLiteral("  ") + StarRating::scoreText(scoreOf(evaluation));
}

int EvaluationRowDelegate::textHeight(const QString &content, int rowWidth)
{
    if (content.isEmpty())
        return 0;
    const QFontMetrics metrics(style::systemFont(13));
    // The same font, width (the row less 12 on each side) and wrap mode as paintRow, with a height
    // bound of 100000 that never limits the result.
    return metrics.boundingRect(QRect(0, 0, rowWidth - 24, 100000), Qt::TextWrapAnywhere, content).height();
}

int EvaluationRowDelegate::heightFor(const Evaluation &evaluation, int rowWidth)
{
    // For a text h pixels high this gives h + 65 without pictures and h + 145 with them; an empty
    // text counts as 0.
    return textHeight(text(evaluation.msg_content), rowWidth) + 65 +
           (pictures(evaluation).isEmpty() ? 0 : 80);
}

QRect EvaluationRowDelegate::deleteRect(const QRect &rect)
{
    // A 40×22 label whose right edge is 18 pixels in from the row's right and 30 down from its
    // top. Painting and the event filter both use it.
    return QRect(rect.right() - 18 - 40, rect.top() + 30, 40, 22);
}

QRect EvaluationRowDelegate::pictureRect(const QRect &rect, const Evaluation &evaluation, int k)
{
    // The thumbnail row starts 10 pixels below the text; thumbnail k sits at 12 + 73·k, so the
    // third (k = 2) is at left + 158.
    const int top = rect.top() + kTextTop + textHeight(text(evaluation.msg_content), rect.width()) + 10;
    return QRect(rect.left() + 12 + k * kThumbStep, top, kThumb, kThumb);
}

int EvaluationRowDelegate::pictureAt(const QRect &rect, const Evaluation &evaluation, const QPoint &point)
{
    const int count = int(pictures(evaluation).size());
    for (int k = 0; k < count; ++k) {
        const QRect r = pictureRect(rect, evaluation, k);
        // A thumbnail that would pass the row's right edge stops the scan, so neither it nor any
        // after it is ever hit.
        if (r.right() > rect.right())
            break;
        if (r.contains(point))
            return k;
    }
    return -1;
}

void EvaluationRowDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const Evaluation &e = EvaluationListModel::of(index)->row(index.row());
    const int left = rect.left() + 12;
    const int width = rect.width() - 24;
    // The name, its score in green.
    const QString name = nameText(e);
    const QString score = StarRating::scoreText(scoreOf(e));
    painter->setFont(style::systemFont(16));
    const QFontMetrics metrics(painter->font());
    // head is the nickname with its two trailing spaces; the score is drawn green just past head's
    // width.
    const QString head = name.chopped(score.size());
    painter->setPen(style::text());
    // 110 pixels are kept clear at the right for the date.
    const QRect nameRect(left, rect.top() + 8, width - 110, 22);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, head);
    painter->setPen(style::green());
    painter->drawText(nameRect.adjusted(metrics.horizontalAdvance(head), 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter, score);
    painter->setFont(style::systemFont(11));
    painter->setPen(style::muted());
    painter->drawText(QRect(rect.right() - 18 - 110, rect.top() + 8, 110, 22),
                      Qt::AlignRight | Qt::AlignVCenter, text(e.create_dt_format));
    StarRating::paintStars(painter, QPointF(left, rect.top() + 34), kStarSide, 2,
                           StarRating::starsFor(scoreOf(e)));
    painter->setFont(style::systemFont(12));
    painter->setPen(style::secondary());
    painter->drawText(deleteRect(rect), Qt::AlignCenter, QStringLiteral("删除"));
    painter->setFont(style::systemFont(13));
    painter->setPen(style::muted());
    const QString content = text(e.msg_content);
    // The text rectangle is measured with the row's full width, just as heightFor is, so the text
    // fits the row height computed for it.
    painter->drawText(QRect(left, rect.top() + kTextTop, width, textHeight(content, rect.width())),
                      Qt::TextWrapAnywhere, content);
    // As many thumbnails as the row's width holds; the pager shows them all.
    const QStringList addresses = pictures(e);
    for (int k = 0; k < addresses.size(); ++k) {
        const QRect r = pictureRect(rect, e, k);
        // Same cut-off as pictureAt: only thumbnails that fit are drawn.
        if (r.right() > rect.right())
            break;
        painter->drawPixmap(r, m_pictures->square(addresses.at(k), QStringLiteral("laoshi.png"), kThumb));
    }
}

int EvaluationRowDelegate::rowHeight(const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(parent());
    // Falls back to a width of 375 when the delegate's parent is not a view.
    const int width = view ? view->viewport()->width() : 375;
    return heightFor(EvaluationListModel::of(index)->row(index.row()), width);
}

// ---- the screen

EvaluationsScreen::EvaluationsScreen(QWidget *parent) : BaseScreen(parent) {}

void EvaluationsScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("我的评价"));
    setNavTitle(this, QStringLiteral("我的评价"));
    // With no teacher id set, the page shows the signed-in user's own evaluations; the id is fixed
    // at load time.
    const QString ofUser = m_teacherUserId.isEmpty() ? studentsApi::userId() : m_teacherUserId;

    m_summary = new EvaluationSummaryRow(this);
    // The summary starts from the score and count the opener supplied.
    m_summary->setScore(m_scoreNum, m_snratingNum);
    m_model = new EvaluationListModel(
        [ofUser](int page, foundation::net::ApiCallback done) {
            return studentsApi::evaluations(ofUser, page, std::move(done));
        },
        [](const ApiResult &result) { return studentsApi::readEvaluations(result); }, this);
    m_model->setPageSize(10);
    // Each row is described by name, score and message, which the model uses for its text.
    m_model->setDescriber([](const Evaluation &e) {
        return EvaluationRowDelegate::nameText(e) + QLatin1Char(' ') + text(e.msg_content);
    });
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("evaluationsList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new EvaluationRowDelegate(m_list));
    // Taps on the delete label and the thumbnails are caught on the viewport, since the delegate
    // paints them and they are not widgets.
    m_list->viewport()->installEventFilter(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    column->addWidget(m_summary);
    column->addWidget(m_list, 1);
    foundation::ui::attachRefresh(m_list, m_model);
    // After a short page the list has no footer; a pull up at its end only says so.
    if (auto *footer = m_list->findChild<platform::LoadMoreFooter *>()) {
        footer->setEndedAction(
            [] { foundation::hud::showMessage(QStringLiteral("当前已是最后一页")); });
    }
    // A load that leaves no rows switches to the empty state.
    connect(m_model, &foundation::ui::PagedListModelBase::pageLoaded, this, [this] {
        if (m_model->rowCount() == 0)
            showEmptyState();
    });
    // A page that could not be had (lost, or a reply that cannot be read) keeps the rows shown
    // and says so; it is asked again next time.
    connect(m_model, &foundation::ui::PagedListModelBase::pageFailed, this,
            [this](int, const QString &message) { foundation::hud::showError(message, this); });

    // Without a teacher session nothing is fetched.
    if (!ui::signedInAsTeacher()) {
        showEmptyState();
        return;
    }
    if (!checkNetwork())
        return;
    m_model->refresh();
}

void EvaluationsScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void EvaluationsScreen::showEmptyState()
{
    // Hides the summary too; the empty-state widget is made once and reused.
    m_summary->hide();
    m_list->hide();
    if (!m_empty)
        m_empty = ui::emptyState(QStringLiteral("暂无评价"), this);
}

bool EvaluationsScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on release, not press, and only for the list's viewport.
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = m_list->indexAt(at);
        if (index.isValid()) {
            const QRect rect = m_list->visualRect(index);
            // Delete is tested before the thumbnails; the event is consumed so the list handles it
            // no further.
            if (EvaluationRowDelegate::deleteRect(rect).contains(at)) {
                deleteEvaluate(index.row());
                return true;
            }
            // Any thumbnail that fits opens the pager; a tap anywhere else falls through to the
            // base class.
            if (EvaluationRowDelegate::pictureAt(rect, m_model->row(index.row()), at) >= 0) {
                openPictures(index.row());
                return true;
            }
        }
    }
    return BaseScreen::eventFilter(watched, event);
}

void EvaluationsScreen::openPictures(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The pager opens on the evaluation's first picture, whichever thumbnail was tapped.
    ZoomPager::open(this, EvaluationRowDelegate::pictures(m_model->row(row)));
}

void EvaluationsScreen::deleteEvaluate(int row)
{
    // A pending delete blocks a second one, so only one request is ever in flight.
    if (row < 0 || row >= m_model->rowCount() || m_delete.isPending())
        return;
    platform::Analytics::shared().event(QStringLiteral("my_comment_click_edit"));
    // A popup still open is removed before the new one replaces it.
    if (m_confirm)
        m_confirm->removeFromSuperview();
    m_confirm = new foundation::ui::ConfirmPopup;
    // With no key window, the popup is shown without being attached as an overlay.
    if (auto *window = platform::Window::keyWindow())
        window->addOverlay(m_confirm);
    m_confirm->contentLabel()->setText(QStringLiteral("您确定删除该评论吗？"));
    m_confirm->cancelButton()->setText(QStringLiteral("取消"));
    m_confirm->makeSureButton()->setText(QStringLiteral("确定"));
    // The evaluation is named by its id, not by its place: the list may change before the reply.
    const QString snId = text(m_model->row(row).SN_rid);
    // The button block and the reply may outlive the screen; the guarded pointer makes them do
    // nothing once it is gone.
    QPointer<EvaluationsScreen> self(this);
    m_confirm->setMakeSureButtonBlock([self, snId] {
        if (!self)
            return;
        platform::Analytics::shared().event(QStringLiteral("my_comment_click_delete"));
        if (self->m_confirm)
            self->m_confirm->removeFromSuperview();
        if (!foundation::net::isConnectionAvailable()) {
            foundation::hud::showAlert(kNoNetworkMessage, self);
            return;
        }
        self->m_delete = studentsApi::deleteEvaluation(snId, [self, snId](const ApiResult &result) {
            if (self)
                self->deleteAnswered(snId, result);
        });
    });
    m_confirm->show();
}

void EvaluationsScreen::deleteAnswered(const QString &snId, const ApiResult &result)
{
    // Three results: no answer shows a network error, an answer reporting failure shows that
    // deleting failed, and only success changes anything.
    if (!result.answered()) {
        foundation::hud::showError(QStringLiteral("网络连接失败"));
        return;
    }
    if (!result.succeeded()) {
        foundation::hud::showError(QStringLiteral("删除失败"));
        return;
    }
    // The row is found by id at reply time; if it is already gone, nothing is removed.
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (text(m_model->row(i).SN_rid) == snId) {
            m_model->removeRowAt(i);
            break;
        }
    }
    // The count in the summary follows: one evaluation fewer (a count that is no number, as
    // the opener may have had none, is left as it was).
    bool counted = false;
    // A count of "13" becomes "12" and the summary is redrawn; "0" or a non-number is left as it
    // is.
    const int count = m_snratingNum.trimmed().toInt(&counted);
    if (counted && count > 0) {
        m_snratingNum = QString::number(count - 1);
        m_summary->setScore(m_scoreNum, m_snratingNum);
    }
    foundation::hud::showSuccess(QStringLiteral("删除成功"));
}

KW_REGISTER_SCREEN("EvaluationsScreen", "the demo teacher's evaluations, score 9 of 13",
                   [](platform::ScreenStage &stage) {
                       ui::previewSignIn(stage);
                       auto *screen = new EvaluationsScreen;
                       screen->setScoreNum(9);
                       screen->setSnratingNum(QStringLiteral("13"));
                       // Pushed with one plain screen beneath it in the stack; score 9 and count
                       // 13 fill the summary.
                       stage.push(screen, {new platform::ViewController});
                       stage.settle(300);
                   })

}  // namespace students
