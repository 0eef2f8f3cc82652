#pragma once

// The teacher-recommendation programme's pages: the recommendation records, the precise
// recommendation and recommend-and-win. Each builds its address from the signed-in teacher,
// takes the page's document title as its own, closes or shares when the page asks, and goes
// back in the page's history before it leaves.

#include "mine/web/CheckedPageScreen.h"

namespace mine::web {

class RecommendationPageScreen : public CheckedPageScreen
{
    Q_OBJECT
public:
    using CheckedPageScreen::CheckedPageScreen;

    void backToBeforeView() override;

protected:
    BridgeCommands commands() const override { return BridgeCommands::RecommendationPage; }
    bool hidesNavigationBar() const override { return false; }
    void loadFinished() override;
    void presentShare(const QString &title, const QString &text, const QString &link,
                      const QPixmap &picture) override;
    // The analytics events of the page; none when empty.
    virtual const char *enterEvent() const { return nullptr; }
    virtual const char *enterLabel() const { return nullptr; }
    virtual const char *backEvent() const { return nullptr; }
    virtual const char *backLabel() const { return nullptr; }

    void viewDidLoad() override;

    // "@" + path + the query with each value percent-encoded.
    static QString address(const QString &path, const QList<QPair<QString, QString>> &query);
};

// "业绩收入(元)" of the wallet: the teacher's recommendation records.
class RecommendationRecordsScreen final : public RecommendationPageScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWRecommendRecordWebViewController"); }
    using RecommendationPageScreen::RecommendationPageScreen;

protected:
    QString assembleAddress() const override;
};

// "精准推荐" of the main screen's recommendation prompt.
class PreciseRecommendationScreen final : public RecommendationPageScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWAccurateRecommentWebViewController"); }
    using RecommendationPageScreen::RecommendationPageScreen;

protected:
    QString assembleAddress() const override;
    const char *enterEvent() const override { return "jingzhuntuijian_enter"; }
    const char *enterLabel() const override { return "精准推荐_进入"; }
    const char *backEvent() const override { return "jingzhuntuijian_back"; }
    const char *backLabel() const override { return "精准推荐_返回"; }
};

// "推荐有奖" of the me tab.
class RecommendAndWinScreen final : public RecommendationPageScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWRecommendGetGiftWebViewController"); }
    using RecommendationPageScreen::RecommendationPageScreen;

protected:
    QString assembleAddress() const override;
    const char *enterEvent() const override { return "tuijianyoujiang_enter"; }
    const char *enterLabel() const override { return "推荐有奖_进入"; }
    const char *backEvent() const override { return "tuijianyoujiang_back"; }
    const char *backLabel() const override { return "推荐有奖_返回"; }
};

}  // namespace mine::web
