#pragma once

// The coupon lists: "我的代金券" (CouponsScreen) and "选择代金券" (ChooseCouponScreen) share the
// list of the signed-in teacher's coupons split into usable and unusable, the exchange code box
// and the usage rules. Pages of 20: a reply of 20 or more coupons may have a next page. A page
// asked again replaces its own rows (a return to the screen never doubles them); a failed page
// is asked again next time.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"
#include "wallet/WalletApi.h"

#include <QMap>
#include <QPointer>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace foundation::ui {
class LoadingOverlay;
}
namespace platform {
class LoadMoreFooter;
class RefreshHeader;
}

namespace wallet {

class CouponRow;

class CouponListScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    explicit CouponListScreen(QWidget *parent = nullptr);

    QLineEdit *exchangeField() const { return m_field; }
    QPushButton *exchangeButton() const { return m_exchange; }
    QPushButton *rulesButton() const { return m_rules; }
    const QList<Coupon> &usable() const { return m_usable; }
    const QList<Coupon> &unusable() const { return m_unusable; }
    bool isHaveCoupon() const { return m_isHaveCoupon; }
    bool isHaveLostCoupon() const { return m_isHaveLostCoupon; }
    int page() const { return m_page; }
    bool isEmptyStateShown() const;
    bool hasMorePages() const { return m_more; }
    bool isLoadingShown() const { return !m_loading.isNull(); }
    // The section headings shown, top to bottom.
    QStringList headings() const;
    // The coupon rows of a section (0 usable, 1 unusable), and whether section 0 shows the
    // placeholder row.
    QList<CouponRow *> rows(int section) const;
    bool showsNoCouponRow() const { return m_noCouponRow; }

    void tableviewHeaderRefresh();
    void tableviewFooterRefresh();
    void duihuanButtonClick();
    void rightButtonAction();
    // The share-for-reward page's address (nothing opens it).
    static QString shareForRewardUrl();
    // What a list reply for `page` shows.
    void listAnswered(int page, const foundation::net::ApiResult &result);

protected:
    void viewDidLoad() override;

    // Where a coupon goes: usable (true) or not.
    virtual bool isUsable(const Coupon &coupon) const { return !coupon.isUnusableState(); }
    virtual QString listUserId() const;
    virtual QString orderId() const { return {}; }
    virtual void configureRow(CouponRow *row, bool usableSection);
    virtual void reportEvent(const QString &what) = 0;
    // Every list request shows its own overlay (the choice), or only the first (my coupons).
    virtual bool overlayEveryRequest() const { return false; }
    void addRequest();

private:
    void exchangeAnswered(const foundation::net::ApiResult &result);
    void rebuild();

    QLineEdit *m_field = nullptr;
    QPushButton *m_exchange = nullptr;
    QPushButton *m_rules = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QPointer<QWidget> m_empty;
    QList<QWidget *> m_sectionWidgets;
    QList<CouponRow *> m_rows[2];
    bool m_noCouponRow = false;
    platform::RefreshHeader *m_header = nullptr;
    platform::LoadMoreFooter *m_footer = nullptr;
    QPointer<foundation::ui::LoadingOverlay> m_loading;

    QMap<int, QList<Coupon>> m_pages;
    QList<Coupon> m_usable;
    QList<Coupon> m_unusable;
    int m_page = 1;
    bool m_more = false;
    bool m_isHaveCoupon = false;
    bool m_isHaveLostCoupon = false;
    bool m_firstLoad = true;
    int m_yyNum = 0;
    int m_fyyNum = 0;
    foundation::net::ApiCall m_list;
    foundation::net::ApiCall m_exchangeCall;
};

// "我的代金券", opened from the wallet's row under the records.
class CouponsScreen : public CouponListScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWMyCouponViewController"); }
    using CouponListScreen::CouponListScreen;

    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reportEvent(const QString &what) override;
};

// "选择代金券": the coupon to apply to an order being paid. Coupons whose minimum order is above
// the order's amount are unusable. A tap on a usable coupon tells couponChosen() and goes back:
// with the coupon, or with none when it was the one applied already.
class ChooseCouponScreen : public CouponListScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWChooseCouponViewController"); }
    using CouponListScreen::CouponListScreen;

    void setOrderId(const QString &id) { m_orderId = id; }
    void setStudentId(const QString &id) { m_studentId = id; }
    QString checkCouponId() const { return m_checkCouponId; }
    void setCheckCouponId(const QString &id) { m_checkCouponId = id; }
    // The order's amount, as text; compared in cents with the coupons' minimums.
    void setMoneyOfCoupon(const QString &money) { m_money = money; }

    void pick(int row);
    void backToBeforeView() override;

signals:
    void couponChosen(const std::optional<wallet::Coupon> &coupon);

protected:
    void viewDidLoad() override;
    bool isUsable(const Coupon &coupon) const override;
    QString listUserId() const override;
    QString orderId() const override { return m_orderId.isNull() ? QStringLiteral("") : m_orderId; }
    void configureRow(CouponRow *row, bool usableSection) override;
    void reportEvent(const QString &what) override;
    bool overlayEveryRequest() const override { return true; }

private:
    QString m_orderId;
    QString m_studentId;
    QString m_checkCouponId;
    QString m_money;
};

}  // namespace wallet
