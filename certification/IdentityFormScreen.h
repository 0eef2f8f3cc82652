#pragma once

// "认证教师", step 1 of identity certification: the avatar, the life photo, the full name, the
// teaching age, the stage and subject taught, the city, the teaching place and a famous-teacher
// label. It fills itself from the teacher's record, lets each row be changed in its own editor
// (the two pictures are uploaded as soon as they are chosen), checks every row on "下一步" in a
// fixed order, writes the answers into the form record and opens the qualifications step.

#include "certification/CertificationApi.h"
#include "certification/IdentityFormRecord.h"
#include "certification/PictureUpload.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/ui/ImagePicker.h"
#include "shell/BaseScreen.h"

#include <QImage>
#include <QPointer>
#include <optional>

class QPushButton;
class QScrollArea;

namespace certification {

class IdentityFormPanel;

class IdentityFormScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWRenzhengJiaoshiViewController"); }

    explicit IdentityFormScreen(QWidget *parent = nullptr);
    ~IdentityFormScreen() override;

    IdentityFormPanel *listView() const { return m_panel; }
    QPushButton *nextButton() const { return m_next; }
    bool hasAvatar() const { return m_hasAvatar; }
    bool hasLifePhoto() const { return m_hasLifePhoto; }
    bool isCanTeachLastGradeStatus() const { return m_canTeachLastGrade; }
    QString areaId() const { return m_areaId; }
    std::optional<QString> cityId() const { return m_cityId; }
    int pictureTag() const { return m_tag; }
    // The prefill or a picture test is under way.
    bool isLoading() const;

    // Fills the rows from a teacher record, as the prefill does (also for previews).
    void refreshView(const api::TeacherRecordPtr &record);

    // Row actions.
    void headPortraitButtonAction();
    void lifePhotoButtonAction();
    void chooseSource(bool camera);
    // "下一步": the checks, and on success the record written and step 2 opened.
    bool saveAllMsg();
    void rightButtonClick();
    void backToBeforeView() override;

    // The picture chosen and cropped for the row of `tag`: scaled, shown and uploaded.
    void cropImageFinish(const QImage &image);
    void sendSelectedImageToForward(int tag, const QImage &image);

    // What the popup pickers write, and the popup they are shown in.
    void takeGradeSubject(const QString &stage, const QString &subject, bool canTeachGraduatingClass);
    // A city alone (no district): its name shown, its code sent.
    void takeCity(const QString &name, const QString &areaId);
    void presentPopup(QWidget *popup);
    QWidget *presentedPopup() const { return m_popup; }
    void closePopupViews();

    // The name of a city or district code in the shipped area database; "" when none.
    static QString cityByCityId(const QString &code);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setListViewButtons();
    void addTeacherInfoPost();
    void chooseCityNotification(const QVariantMap &userInfo);
    void checkImageExist(const QString &address, bool avatar);
    void picked(const QImage &image);
    void takePhoto();
    void showPictureSheet(int tag);
    void upload(int tag, const QImage &image);
    void failCheck(const QString &message, const char *event = nullptr);

    IdentityFormPanel *m_panel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPushButton *m_next = nullptr;
    QPointer<platform::ImagePicker> m_picker;
    QPointer<foundation::ui::LoadingOverlay> m_loading;
    api::ApiCall m_detail;
    api::ApiCall m_uploads[3];  // by tag: 1 life photo, 2 avatar
    api::TeacherRecordPtr m_record;
    int m_pendingPictureTests = 0;

    bool m_canTeachLastGrade = false;
    int m_tag = 0;
    bool m_hasAvatar = false;
    bool m_hasLifePhoto = false;
    QString m_areaId;
    std::optional<QString> m_cityId;
    QString m_bigString;
    QString m_littleString;
    std::optional<IdentityFormRecord::Position> m_position;
    QPointer<QWidget> m_popup;
};

}  // namespace certification
