#pragma once

// "个人中心": a student's own profile page. A header with the background picture and the round
// avatar, then seven fields (nickname, gender, birth date, grade, phone, address, introduction)
// loaded from the marketplace, edited through the field editors, the date picker and the address
// chooser, and saved together with "保存". Tapping the background or the avatar replaces that
// picture (camera or photos, crop, upload) at once.
//
// Saving sends what the rows show, every row included, so no field the student did not touch
// goes out empty; a save that fails keeps the screen and the edits so the student can try again.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"
#include "students/StudentsApi.h"

#include <QPointer>
#include <optional>

class QPushButton;

namespace foundation::ui {
class LoadingOverlay;
namespace kit {
class ValueRow;
}
}  // namespace foundation::ui

namespace platform {
class ImagePicker;
}

namespace students {

class StudentCenterScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    enum Row { Nickname, Gender, Birthdate, Grade, Phone, Address, Introduction, RowCount };
    enum PictureTag { Background = 1, Avatar = 2 };

    QString pageName() const override { return QStringLiteral("StudentCenterViewController"); }

    explicit StudentCenterScreen(QWidget *parent = nullptr);

    foundation::ui::kit::ValueRow *row(Row row) const { return m_rows.value(row); }
    QString valueOf(Row row) const;
    QPushButton *backgroundButton() const { return m_background; }
    QPushButton *avatarButton() const { return m_avatar; }
    QPushButton *saveButton() const { return m_saveButton; }
    bool hasProfile() const { return m_profile.has_value(); }
    bool isChangeInformation() const { return m_changed; }
    bool isSaving() const { return m_save.isPending(); }
    bool isUploading() const { return m_upload.isPending(); }
    // The popup editor open now (gender, date or grade), if any.
    QWidget *openPopup() const { return m_popup; }

    void rowTapped(Row row);
    void setUpButtonAction();
    // The picture buttons: the source menu, then the picker, the crop screen and the upload.
    void backgroundAction();
    void headPortraitButtonAction();
    void pictureChosen(const QImage &cropped);
    // Closes the open popup editor (a tap outside it).
    void closePopupViews();
    // The values the save sends.
    StudentProfileEdit edit() const;
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void requestNetwork();
    void profileAnswered(const foundation::net::ApiResult &result);
    void showValues();
    void setRowValue(Row row, const QString &value);
    void showPictureMenu();
    void picked(const QImage &image);
    void presentPopup(QWidget *popup);
    void saveAnswered(const foundation::net::ApiResult &result);

    std::optional<StudentProfile> m_profile;
    QString m_nickname, m_gender, m_birthdate, m_grade, m_address, m_introduction;
    QString m_bigString, m_littleString;
    bool m_changed = false;
    int m_tag = 0;
    QList<foundation::ui::kit::ValueRow *> m_rows;
    QPushButton *m_background = nullptr;
    QPushButton *m_avatar = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPointer<QWidget> m_popup;
    QPointer<foundation::ui::LoadingOverlay> m_loading;
    QPointer<platform::ImagePicker> m_picker;
    foundation::net::ApiCall m_load;
    foundation::net::ApiCall m_save;
    foundation::net::ApiCall m_upload;
};

}  // namespace students
