#pragma once

// The scaffold of every long list (course cards, order messages, records, comments, students):
// a model that asks the server page by page, a delegate base that paints rows, and the
// pull-to-refresh header and load-more footer wired to the model.
//
//   auto *model = new PagedListModel<CourseCard>(
//       [](int page, net::ApiCallback done) { return ordersApi::courseCards(page, done); },
//       [](const net::ApiResult &r) { return ordersApi::readCourseCards(r); }, this);
//   list->setModel(model);
//   list->setItemDelegate(new CourseCardRowDelegate(list));
//   attachRefresh(list, model);   // pull down: refresh(); reach the bottom: loadMore()
//   model->refresh();
//
// Rules every list keeps: a reply that answers an older question (a page asked before the list
// was refreshed) is dropped; a page that failed is asked again next time, never skipped; a page
// shorter than the page size ends the list, and nothing more is asked until a refresh.

#include "foundation/net/Api.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

class QListView;

namespace foundation::ui {

class PagedListModelBase : public QAbstractListModel
{
    Q_OBJECT
public:
    // Asks for one page; `done` is called once with the server's answer. A loader that sends
    // nothing (the device is offline) returns an empty call and never calls `done`: asking ends
    // at once (loadingFinished) and the page is asked again next time.
    using Loader = std::function<net::ApiCall(int page, net::ApiCallback done)>;

    PagedListModelBase(Loader loader, QObject *parent = nullptr);

    void setPageSize(int size) { m_pageSize = size; }
    int pageSize() const { return m_pageSize; }
    void setFirstPage(int page) { m_firstPage = page; }
    int firstPage() const { return m_firstPage; }

    // Asks for the first page again; its rows replace the list when they come.
    void refresh();
    // Asks for the next page, unless one is being asked or the list has ended.
    void loadMore();
    // Drops whatever is being asked (the screen is leaving); nothing answers afterwards.
    void cancel();

    bool isLoading() const { return m_call.isPending(); }
    bool isRefreshing() const { return isLoading() && m_replacing; }
    bool atEnd() const { return m_atEnd; }
    // The page loadMore() asks for.
    int nextPage() const { return m_nextPage; }
    // True once a first page has come back (the empty state shows only then).
    bool hasLoaded() const { return m_loaded; }

signals:
    // A page was shown (`replaced` for the first page after a refresh).
    void pageLoaded(int page, int rows, bool replaced);
    // A page could not be had: `message` is the server's "msg" or a transport text.
    void pageFailed(int page, const QString &message);
    // Asking ended, whatever the outcome: headers and footers stop spinning on this.
    void loadingFinished();

protected:
    // The rows of a successful answer, taken into the list; false when the answer cannot be read
    // (the page then counts as failed).
    virtual bool takePage(const net::ApiResult &result, bool replace, int *rows) = 0;
    // Drops whatever is being asked and starts the paging again, as before the first page.
    void resetPaging();

private:
    void ask(int page, bool replace);
    void answered(int page, bool replace, const net::ApiResult &result);

    Loader m_loader;
    net::ApiCall m_call;
    int m_pageSize = 10;
    int m_firstPage = 1;
    int m_nextPage = 1;
    bool m_atEnd = false;
    bool m_replacing = false;
    bool m_loaded = false;
};

// The rows of a list, as a subsystem's plain records.
template <class Row>
class PagedListModel : public PagedListModelBase
{
public:
    // Reads the rows of one answer; no value when the answer is not a list of rows.
    using Reader = std::function<std::optional<QList<Row>>(const net::ApiResult &)>;
    // What a row says to a screen reader and in tests.
    using Describer = std::function<QString(const Row &)>;

    PagedListModel(Loader loader, Reader reader, QObject *parent = nullptr)
        : PagedListModelBase(std::move(loader), parent), m_reader(std::move(reader))
    {}

    void setDescriber(Describer describer) { m_describer = std::move(describer); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if ((role == Qt::DisplayRole || role == Qt::AccessibleTextRole) && m_describer)
            return m_describer(m_rows.at(index.row()));
        return {};
    }

    const Row &row(int i) const { return m_rows.at(i); }
    const QList<Row> &rows() const { return m_rows; }
    // Drops whatever is being asked and every row: the list as before its first page.
    void clear()
    {
        resetPaging();
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }
    // Changes one row in place (a state the screen changed after a request succeeded).
    void updateRow(int i, const Row &value)
    {
        if (i < 0 || i >= m_rows.size())
            return;
        m_rows[i] = value;
        emit dataChanged(index(i), index(i));
    }
    void removeRowAt(int i)
    {
        if (i < 0 || i >= m_rows.size())
            return;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }

    // The model a delegate paints from.
    static const PagedListModel *of(const QModelIndex &index)
    {
        return static_cast<const PagedListModel *>(index.model());
    }

protected:
    bool takePage(const net::ApiResult &result, bool replace, int *rows) override
    {
        std::optional<QList<Row>> page = m_reader(result);
        if (!page)
            return false;
        *rows = int(page->size());
        if (replace) {
            beginResetModel();
            m_rows = std::move(*page);
            endResetModel();
        } else if (!page->isEmpty()) {
            beginInsertRows(QModelIndex(), int(m_rows.size()),
                            int(m_rows.size() + page->size() - 1));
            m_rows.append(std::move(*page));
            endInsertRows();
        }
        return true;
    }

private:
    Reader m_reader;
    Describer m_describer;
    QList<Row> m_rows;
};

// The base of the delegates that paint list rows: a white row, a grey one while pressed, a
// separator line at the bottom from `separatorInset()`; subclasses paint the content.
class RowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    virtual void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const = 0;
    virtual int rowHeight(const QModelIndex &index) const = 0;
    virtual int separatorInset() const;
    // `text` cut with "…" to fit `width` in `font`.
    static QString elided(const QString &text, const QFont &font, int width);
};

// A pull-to-refresh header and a load-more footer on `list`, driving `model`; the footer says
// "已经全部加载完毕" once the list has ended. Both stop spinning whenever asking ends.
void attachRefresh(QListView *list, PagedListModelBase *model);

}  // namespace foundation::ui
