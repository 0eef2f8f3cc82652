#pragma once

// "服务机构": the service organisation of the consultancy certification, found by a part of its
// name. Every change of the text asks the certification API again (an empty text asks nothing
// and keeps the list); only the answer to the latest text is shown, and an answer with no
// organisation says so under the field. A tap on a name posts "agency" ({"agency": the
// organisation}) and closes the screen.

#include "certification/CertificationApi.h"
#include "shell/BaseScreen.h"

class QLabel;
class QLineEdit;

namespace certification {

class NameList;

class OrganizationSearchScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWServiceOrganizationViewController"); }

    explicit OrganizationSearchScreen(QWidget *parent = nullptr);

    QLineEdit *textField() const { return m_field; }
    NameList *myTableView() const { return m_list; }
    // "没有找到与“…”相关的服务机构" while the latest answer named none.
    QLabel *noMatchLabel() const { return m_noMatch; }
    const QList<ServiceOrganization> &dataSource() const { return m_dataSource; }
    int currentSlect() const { return m_currentSlect; }
    bool isSearching() const { return m_search.isPending(); }

    void textFieldDidChange();
    void addRequest(const QString &text);
    void chooseRow(int row);
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void answered(const api::ApiResult &result);

    QLineEdit *m_field = nullptr;
    NameList *m_list = nullptr;
    QLabel *m_noMatch = nullptr;
    QList<ServiceOrganization> m_dataSource;
    int m_currentSlect = -1;
    api::ApiCall m_search;
};

}  // namespace certification
