/*
 * Declares a guide page on KWGuidePage with the same accessors and overrides as FirstGuideScreen,
 * apart from pageName: a card view and three tick views held in QPointer fields.
 */
#pragma once

#include "shell/GuideArtView.h"
#include "shell/KWGuidePage.h"

#include <QPointer>

class GuideArtView;

// The first guide page: an order card slides in from the left.
class FirstStartViewController : public KWGuidePage
{
    Q_OBJECT
public:
    explicit FirstStartViewController(QWidget *parent = nullptr);

    QWidget *dhView() const { return m_dhView; }
    QWidget *okImageView(int i) const;

protected:
    void viewDidLoad() override;
    void buildViews() override;
    void initViews() override;
    void swipedLeft() override;
    void swipedRight() override;

private:
    QPointer<GuideArtView> m_dhView;
    QPointer<GuideArtView> m_okImageView1;
    QPointer<GuideArtView> m_okImageView2;
    QPointer<GuideArtView> m_okImageView3;
};
