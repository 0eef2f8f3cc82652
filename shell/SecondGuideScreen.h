#pragma once

#include "shell/GuideArt.h"
#include "shell/GuideScreen.h"

#include <QPointer>

namespace shell {

class GuideArt;

// The second guide page: three coins drop one after the other and vanish.
class SecondGuideScreen : public GuideScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("SecondStartViewController"); }

    explicit SecondGuideScreen(QWidget *parent = nullptr);
    QWidget *moneyImageView(int i) const;

protected:
    void buildViews() override;
    void initViews() override;
    void swipedLeft() override;

private:
    void showOkAnimation(GuideArt *view);

    QPointer<GuideArt> m_money1ImageView;
    QPointer<GuideArt> m_money2ImageView;
    QPointer<GuideArt> m_money3ImageView;
};

}  // namespace shell
