#pragma once

#include "shell/GuideArt.h"
#include "shell/GuideScreen.h"

#include <QPointer>
#include <QVariantAnimation>

namespace shell {

class GuideArt;

// The third guide page: a bell that swings without end.
class ThirdGuideScreen : public GuideScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("ThirdStartViewController"); }

    explicit ThirdGuideScreen(QWidget *parent = nullptr);
    QWidget *shakeView() const;
    // The running swing (the "shake" animation), nullptr before the page loads.
    QVariantAnimation *shakeAnimation() const { return m_shake; }

protected:
    void buildViews() override;
    void initViews() override;
    void swipedLeft() override;

private:
    void returnAnimationShake();

    QPointer<GuideArt> m_shakeView;
    QPointer<QVariantAnimation> m_shake;
};

}  // namespace shell
