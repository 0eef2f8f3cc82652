#pragma once

// "地址": the teaching addresses the server keeps for the teacher. A tap picks one (for the
// screen that listens to addressPicked, which then also closes this one); in edit mode a tap
// deletes it; "添加新地址" opens the address chooser, whose place is kept as the teacher's
// location. No screen opens it.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

class QListView;
class QPushButton;

namespace profile {

class AddressListModel;

class TeachingAddressListScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWAdressListViewController"); }

    explicit TeachingAddressListScreen(QWidget *parent = nullptr);

    AddressListModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    QAbstractButton *editButton() const { return m_edit; }
    QString selectedAddressString() const { return m_selected; }
    bool isEditingState() const;

    void uiRefresh();
    void rowTapped(int row);
    void setEditingState(bool editing);
    void clickRightButton(QAbstractButton *button) override;

signals:
    void addressPicked(const QString &address);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void listAnswered(const foundation::net::ApiResult &result);
    void deleteAnswered(const foundation::net::ApiResult &result);
    void openChooser();

    AddressListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_footer = nullptr;
    QPushButton *m_add = nullptr;
    QAbstractButton *m_edit = nullptr;
    QString m_selected;
    foundation::net::ApiCall m_listCall;
    foundation::net::ApiCall m_deleteCall;
};

}  // namespace profile
