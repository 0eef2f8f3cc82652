#pragma once

#include "shell/GuideArt.h"
#include "shell/GuideScreen.h"

#include <QPointer>

namespace shell {

class GuideArt;

// The second guide page: three coins wait under the subtitle, drop one after the other into the
// wallet below them and vanish in it; the wallet stays.
class SecondGuideScreen : public GuideScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("SecondStartViewController"); }

    explicit SecondGuideScreen(QWidget *parent = nullptr);
    QWidget *moneyImageView(int i) const;
    QWidget *walletView() const { return m_walletView; }
    // Where the coins wait, under the page's subtitle.
    static constexpr int kCoinTop = 140;

protected:
    void buildViews() override;
    void initViews() override;
    void swipedLeft() override;

private:
    void showOkAnimation(GuideArt *view);

    QPointer<GuideArt> m_money1ImageView;
    QPointer<GuideArt> m_money2ImageView;
    QPointer<GuideArt> m_money3ImageView;
    QPointer<GuideArt> m_walletView;
};

}  // namespace shell
