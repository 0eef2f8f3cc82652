#pragma once

// A picture thumbnail of an evaluation that opens, on a tap, a full-screen pager with all the
// pictures of the same evaluation (always on the first), and closes it on a tap in the pager.
// A drag sideways turns the pager's pages; with needZoom the page of the last picture zooms
// (wheel or pinch) between 1.0 and 2.0. The pager is also what painted evaluation rows open.

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

namespace students {

// One page of the pager: a picture fitted into the page, zoomed when allowed.
class PagerPage final : public QWidget
{
    Q_OBJECT
public:
    explicit PagerPage(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    double m_zoom = 1.0;
};

class ZoomPager final : public QWidget
{
    Q_OBJECT
public:
    // Lays a pager of `addresses` over the window of `anchor`; it darkens after 0.3 seconds
    // (opened()).
    static ZoomPager *open(QWidget *anchor, const QStringList &addresses, bool needZoom = false);

    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; }
    void showPage(int index);
    PagerPage *page(int index) const;
    // The page of the last picture (null for an empty pager).
    PagerPage *lastPage() const { return m_pages.isEmpty() ? nullptr : m_pages.last(); }
    bool isDark() const { return m_dark; }
    // Zooms the last page within 1.0 and 2.0 when zooming is allowed and it is shown.
    void zoomBy(double factor);
    // Clears the background, then removes the pager 0.3 seconds later (closed()).
    void close();

signals:
    void opened();
    void closing();
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ZoomPager(const QStringList &addresses, bool needZoom, QWidget *parent);
    void layoutPages();

    QList<PagerPage *> m_pages;
    int m_current = 0;
    bool m_needZoom = false;
    bool m_dark = false;
    bool m_closing = false;
    QPoint m_pressAt;
};

class ZoomableThumbnail final : public QLabel
{
    Q_OBJECT
public:
    explicit ZoomableThumbnail(QWidget *parent = nullptr);

    // The pager's pictures, in order; every thumbnail of an evaluation gets the whole list.
    void setImgArray(const QStringList &addresses) { m_imgArray = addresses; }
    QStringList imgArray() const { return m_imgArray; }
    void setNeedZoom(bool needZoom) { m_needZoom = needZoom; }
    bool needZoom() const { return m_needZoom; }
    // A picture fetched when the pager opens, which then replaces the last page's.
    void setUrlstring(const QString &address) { m_urlstring = address; }
    QString urlstring() const { return m_urlstring; }
    void setIsGIF(bool isGif) { m_isGif = isGif; }
    bool isGIF() const { return m_isGif; }

    // The thumbnail's own picture, from the image server's address rule.
    void setPictureAddress(const QString &address);
    ZoomPager *pager() const { return m_pager; }

    void zoomInAction();
    void zoomOutAction();

signals:
    void imageWillZoomIn(ZoomableThumbnail *view);
    void imageDidZoomIn(ZoomableThumbnail *view);
    void imageWillZoomOut(ZoomableThumbnail *view);
    void imageDidZoomOut(ZoomableThumbnail *view);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList m_imgArray;
    bool m_needZoom = false;
    QString m_urlstring;
    bool m_isGif = false;
    QPointer<ZoomPager> m_pager;
};

}  // namespace students
