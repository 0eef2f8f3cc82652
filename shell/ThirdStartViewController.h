#pragma once

#include "shell/GuideArtView.h"
#include "shell/KWGuidePage.h"

#include <QPointer>

class GuideArtView;
class QVariantAnimation;

// The third guide page: a bell that swings without end.
class ThirdStartViewController : public KWGuidePage
{
    Q_OBJECT
public:
    explicit ThirdStartViewController(QWidget *parent = nullptr);
    QWidget *shakeView() const;
    // The running swing (the "shake" animation), nullptr before the page loads.
    QVariantAnimation *shakeAnimation() const { return m_shake; }

protected:
    void buildViews() override;
    void initViews() override;
    void swipedLeft() override;

private:
    void returnAnimationShake();

    QPointer<GuideArtView> m_shakeView;
    QPointer<QVariantAnimation> m_shake;
};
