#pragma once

#include "shell/GuideArtView.h"
#include "shell/KWGuidePage.h"

#include <QPointer>

class GuideArtView;

// The second guide page: three coins drop one after the other and vanish.
class SecondStartViewController : public KWGuidePage
{
    Q_OBJECT
public:
    explicit SecondStartViewController(QWidget *parent = nullptr);
    QWidget *moneyImageView(int i) const;

protected:
    void buildViews() override;
    void initViews() override;
    void swipedLeft() override;

private:
    void showOkAnimation(GuideArtView *view);

    QPointer<GuideArtView> m_money1ImageView;
    QPointer<GuideArtView> m_money2ImageView;
    QPointer<GuideArtView> m_money3ImageView;
};
