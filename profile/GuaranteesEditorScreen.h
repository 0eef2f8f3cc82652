#pragma once

// "教师保障": ten fixed promises a teacher can make to students; the ticked rows are saved as
// their row numbers joined by "," (in the order they were ticked). A successful save posts
// "updateTeachingGuaranteeData" and closes.

#include "foundation/net/Api.h"
#include "profile/ProfileApi.h"
#include "shell/BaseScreen.h"

#include <QStringList>

namespace profile {

class GuaranteeRow;

class GuaranteesEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 10;

    QString pageName() const override { return QStringLiteral("TeacherCareViewController"); }

    explicit GuaranteesEditorScreen(QWidget *parent = nullptr);

    // The starting choice: the row numbers joined by ","; no value (an invalid variant) when
    // the record has none.
    void setProtection(const QVariant &protection) { m_protection = protection; }
    void setIsFromCertification(bool certification) { m_fromCertification = certification; }

    GuaranteeRow *row(int index) const { return m_rows.value(index); }
    QStringList chosenEntries() const { return m_data; }
    QAbstractButton *saveButton() const { return m_save; }
    bool isSaving() const { return m_request.isPending(); }

    void clickRightButton(QAbstractButton *button) override;

    // The ten rows: icon, word, text.
    struct Promise
    {
        const char *icon;
        const char *word;
        const char *text;
    };
    static const Promise kPromises[kRowCount];

protected:
    void viewDidLoad() override;

private:
    void rowTapped(int index);
    void refreshRows();
    void confirmed();
    void saveAnswered(const api::ApiResult &result);

    QVariant m_protection;
    bool m_fromCertification = false;
    QStringList m_data;
    QStringList m_contrast;
    QList<GuaranteeRow *> m_rows;
    QAbstractButton *m_save = nullptr;
    api::ApiCall m_request;
};

}  // namespace profile
