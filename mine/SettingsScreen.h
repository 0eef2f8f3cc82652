#pragma once

// "设置": account security (the password change), the bound phone number (masked; the phone
// change), the size of the caches with a way to clear them, the feedback form, the about page,
// and "退出登录" after a confirmation. Each time it is shown it also asks for the account
// record (nothing of it is shown).

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

#include <QPointer>

class QPushButton;

namespace foundation::ui::kit {
class ValueRow;
}

namespace mine {

class SettingsScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("SetUpTheViewController"); }

    enum Row { Security, Phone, Cache, Feedback, About };

    explicit SettingsScreen(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    foundation::ui::kit::ValueRow *row(Row row) const { return m_rows.value(row); }
    QPushButton *signOutButton() const { return m_signOut; }
    qint64 cacheSize() const { return m_cacheSize; }
    bool isClearing() const { return m_clearing; }

    // Sums the caches folder (every entry at any depth, files and folders) and redraws.
    void refreshCacheSize();
    static qint64 cacheFolderSize();
    void rowTapped(Row row);
    void butnAction();
    void clearCaches();
    void getAccountInfo();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void reloadRows();
    void signOut();

    int m_tag = 0;
    qint64 m_cacheSize = 0;
    bool m_clearing = false;
    QList<foundation::ui::kit::ValueRow *> m_rows;
    QPushButton *m_signOut = nullptr;
    foundation::net::ApiCall m_accountCall;
};

}  // namespace mine
