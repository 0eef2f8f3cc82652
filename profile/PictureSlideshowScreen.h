#pragma once

// A full-screen viewer of captioned pictures from the image server: one page per picture,
// swiped sideways, each page zoomable (1 to 2), the caption and "n/N" over its lower part; a tap
// shows or hides the navigation bar. No screen opens it.

#include "profile/ProfileApi.h"
#include "shell/BaseScreen.h"

#include <QList>
#include <QVariantList>

class QScrollArea;
class QTextEdit;

namespace profile {

class SlidePage;

class PictureSlideshowScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("SlideViewController"); }

    explicit PictureSlideshowScreen(QWidget *parent = nullptr);

    void setSlideTitle(const QString &title) { m_slideTitle = title; }
    // Entries in page order as the reply gives them, each a picture and its caption.
    void setDataArray(const QVariantList &entries) { m_slides = api::readSlides(entries); }
    void setSlides(const QList<api::Slide> &slides) { m_slides = slides; }
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

    QScrollArea *scrollView() const { return m_scroll; }
    QList<SlidePage *> pages() const { return m_pages; }
    QList<QTextEdit *> captions() const { return m_captions; }
    QList<QTextEdit *> counters() const { return m_counters; }
    // Shows page `index` as a finished swipe would.
    void showPage(int index);
    void imageClick();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QString m_slideTitle;
    QList<api::Slide> m_slides;
    int m_index = 0;
    QScrollArea *m_scroll = nullptr;
    QList<SlidePage *> m_pages;
    QList<QTextEdit *> m_captions;
    QList<QTextEdit *> m_counters;
};

// One page: the picture fitted into it, zoomed by the wheel between 1 and 2.
class SlidePage : public QWidget
{
    Q_OBJECT
public:
    explicit SlidePage(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }
    double zoomScale() const { return m_zoom; }
    void setZoomScale(double zoom);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    double m_zoom = 1;
};

}  // namespace profile
