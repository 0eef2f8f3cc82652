#pragma once

// "个人资料", the personal centre: the avatar header (tap to change the avatar) and one row per
// profile editor, each with a dot while that part of the profile is missing. It loads the
// teacher record and the achievements when it opens, after the basic information is saved and
// when the guarantees change ("updateTeachingGuaranteeData"); the basic information and
// guarantees editors start from its record.

#include "foundation/net/Api.h"
#include "profile/Achievement.h"
#include "profile/ProfileApi.h"
#include "shell/BaseScreen.h"

#include <QAbstractButton>
#include <QList>

namespace platform {
class ImagePicker;
}

namespace profile {

class ProfileHubRow;

// The round avatar of the header: the picture cut to a circle with a thin white border.
class AvatarButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AvatarButton(QWidget *parent = nullptr);
    // The picture shown now.
    QPixmap shownPicture() const;
    void showPicture(const QPixmap &picture);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class ProfileHubScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    enum Row { BasicInfo, Introduction, TeachingFeatures, Achievements, Guarantees, RowCount };

    QString pageName() const override { return QStringLiteral("PersonalCenterViewController"); }

    explicit ProfileHubScreen(QWidget *parent = nullptr);
    ~ProfileHubScreen() override;

    // Reloads the achievements and the teacher record.
    void requestNetwork();
    // The record of the last successful reply (gender as its text: "男", "女", "不限").
    api::TeacherRecordPtr teacherRecord() const { return m_record; }
    int achievementCount() const { return int(m_achievements.size()); }
    ProfileHubRow *row(int index) const { return m_rows.value(index); }
    AvatarButton *avatarButton() const { return m_avatar; }
    QWidget *header() const { return m_header; }

    // The avatar change: the source sheet, then picker, crop, scaling and upload.
    void headPortraitButtonAction();
    void sendSelectedImageToForward(const QImage &image);
    bool isUploading() const { return m_upload.isPending(); }
    bool isLoading() const { return m_details.isPending() || m_achievementsCall.isPending(); }

    // Fills the screen as a reply would (the screens tool).
    void showRecord(const api::TeacherRecordPtr &record, const QList<Achievement> &achievements);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildHeader();
    void detailsAnswered(const api::ApiResult &result);
    void achievementsAnswered(const api::ApiResult &result);
    void applyRecord(const api::TeacherRecordPtr &record);
    void refreshDots();
    void openRow(int index);
    void chooseSource(bool camera);
    void takePhoto();
    void picked(const QImage &image);
    void uploadAvatar(const QImage &image);

    api::TeacherRecordPtr m_record;
    QList<Achievement> m_achievements;
    api::ApiCall m_details;
    api::ApiCall m_achievementsCall;
    api::ApiCall m_upload;
    QWidget *m_header = nullptr;
    AvatarButton *m_avatar = nullptr;
    QAbstractButton *m_headerButton = nullptr;
    QAbstractButton *m_arrowButton = nullptr;
    QList<ProfileHubRow *> m_rows;
    platform::ImagePicker *m_picker = nullptr;
    int m_tag = 0;
};

}  // namespace profile
