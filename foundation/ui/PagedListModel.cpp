/*
 * Implements the paging model, its row-delegate base and the wiring of the refresh header and
 * footer. The model keeps one pending call handle. ask() replaces it, and answered() either counts
 * the page as failed or lets the subclass's takePage() take the rows, then moves the next page on.
 * loadingFinished is emitted on every ending: an answer, an empty handle, or a paging reset.
 * attachRefresh relies on that signal to stop the header and footer from spinning.
 */
#include "foundation/ui/PagedListModel.h"

#include "foundation/ui/Style.h"
#include "platform/ui/Refresh.h"

#include <QFontMetrics>
#include <QListView>
#include <QPainter>

namespace foundation::ui {

PagedListModelBase::PagedListModelBase(Loader loader, QObject *parent)
    : QAbstractListModel(parent), m_loader(std::move(loader))
{}

void PagedListModelBase::refresh()
{
    // Whatever is being asked answers an older question now: replacing the handle drops it.
    ask(m_firstPage, true);
}

void PagedListModelBase::loadMore()
{
    // A pending call or an ended list makes loadMore do nothing, so repeated bottom-reaching
    // cannot ask for the same page twice.
    if (isLoading() || m_atEnd)
        return;
    ask(m_nextPage, false);
}

void PagedListModelBase::cancel() { m_call.cancel(); }

void PagedListModelBase::resetPaging()
{
    m_call.cancel();
    // hasLoaded turns false again, so the empty state stays hidden until the next first page comes
    // back.
    m_loaded = false;
    m_atEnd = false;
    m_nextPage = m_firstPage;
    // Listeners stop spinning, because the cancelled call never answers.
    emit loadingFinished();
}

void PagedListModelBase::ask(int page, bool replace)
{
    // Set before the loader runs, so isRefreshing() is true while this call is pending.
    m_replacing = replace;
    // The page and the replace flag are captured with each call, so an answer is applied to the
    // question it was asked for.
    m_call = m_loader(page, [this, page, replace](const net::ApiResult &result) {
        answered(page, replace, result);
    });
    // A call answers later, never inside post(): a handle that is not pending means the loader
    // sent nothing (offline), and whatever spins for this ask must stop now.
    if (!m_call.isPending())
        emit loadingFinished();
}

void PagedListModelBase::answered(int page, bool replace, const net::ApiResult &result)
{
    // Filled by takePage with the number of rows the answer held.
    int rows = 0;
    if (!result.succeeded() || !takePage(result, replace, &rows)) {
        // The page is asked again next time: m_nextPage stays where it was. A success that
        // cannot be read says that loading failed, not the reply's "msg" ("成功").
        emit pageFailed(page, result.succeeded()
                                  ? QStringLiteral("加载失败")
                                  : result.message(result.answered() ? QStringLiteral("加载失败")
                                                                     : QStringLiteral("网络连接失败")));
        emit loadingFinished();
        return;
    }
    m_loaded = true;
    // After a refresh of page 1, the next loadMore asks for page 2.
    m_nextPage = page + 1;
    // For example, with a page size of 10, an answer of 7 rows ends the list. An answer of 10 does
    // not, so the next loadMore asks once more, and 0 rows then end it.
    m_atEnd = rows < m_pageSize;
    emit pageLoaded(page, rows, replace);
    emit loadingFinished();
}

// ---- RowDelegate ---------------------------------------------------------------------------

void RowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    painter->save();
    // A row is painted as pressed while it is held down, or while it is selected with the pointer
    // over it.
    const bool pressed = option.state & QStyle::State_Sunken ||
                         (option.state & QStyle::State_Selected &&
                          option.state & QStyle::State_MouseOver);
    painter->fillRect(option.rect, pressed ? style::separator() : style::white());
    paintRow(painter, option.rect, index);
    // The separator is one pixel high on the row's last pixel row, and it starts separatorInset()
    // from the left edge, so it runs from the inset to the right edge.
    painter->fillRect(QRect(option.rect.left() + separatorInset(), option.rect.bottom(),
                            option.rect.width() - separatorInset(), 1),
                      style::separator());
    painter->restore();
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The width follows the view; only the height comes from the subclass.
    return {option.rect.width(), rowHeight(index)};
}

int RowDelegate::separatorInset() const { return style::kMargin; }

QString RowDelegate::elided(const QString &text, const QFont &font, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

// ---- refresh header and footer ----------------------------------------------------------------

void attachRefresh(QListView *list, PagedListModelBase *model)
{
    // The header and footer call into the model, so the model must outlive the list they sit on.
    auto *header = new platform::RefreshHeader(list, [model] { model->refresh(); });
    auto *footer = new platform::LoadMoreFooter(list, [model] { model->loadMore(); });
    // The header is the connection's context, so the handler stops once the header is destroyed.
    QObject::connect(model, &PagedListModelBase::loadingFinished, header,
                     [header, footer, model] {
                         if (header->isRefreshing())
                             header->endRefreshing();
                         // An ended list shows the no-more-data footer. Otherwise a spinning
                         // footer stops, and a footer left in no-more-data after a refresh is
                         // reset so it can load again.
                         if (model->atEnd())
                             footer->endRefreshingWithNoMoreData();
                         else if (footer->isRefreshing())
                             footer->endRefreshing();
                         else if (footer->state() == platform::LoadMoreFooter::NoMoreData)
                             footer->resetNoMoreData();
                     });
}

}  // namespace foundation::ui
