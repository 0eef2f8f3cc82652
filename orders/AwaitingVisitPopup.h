#pragma once

#include "orders/OrderPopupBase.h"

#include <QVariantMap>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orders {

// The popup of an accepted order whose first visit is still to happen: the student, the first
// visit time, the hours, the phone and the address, the chat and phone controls, and the two
// outcomes of the visit. "上门成功" and the close button have no action of their own: the
// creator adds its targets. "上门失败" runs the failure callback (when the popup is told the
// failure matters) or only closes the popup.
class AwaitingVisitPopup : public OrderPopupBase
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 330;

    // The creator passes the screen's bounds; the popup dims the screen itself.
    explicit AwaitingVisitPopup(const QRect &frame, QWidget *parent = nullptr);

    foundation::ui::PopupBox *infomationView() const { return backview(); }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *hourLabel() const { return m_hourLabel; }
    QLabel *phoneLabel() const { return m_phoneLabel; }
    QPlainTextEdit *addressLabel() const { return m_addressLabel; }
    QPushButton *visitSuccessBtn() const { return m_visitSuccessBtn; }
    QPushButton *makeSureButton() const { return m_makeSureButton; }
    QPushButton *messageClickBtn() const { return m_messageClickBtn; }
    QPushButton *telphoneClickBtn() const { return m_telphoneClickBtn; }

    bool isFailed() const { return m_isFailed; }
    void setIsFailed(bool failed) { m_isFailed = failed; }
    void setFailedblock(std::function<void(const QString &)> block) { m_failedblock = std::move(block); }

    // The student: the chat partner and the profile the chat's messages carry.
    void setUserID(const QString &id) { m_userID = id; }
    QString userID() const { return m_userID; }
    void setTagNickname(const QString &v) { m_tagNickname = v; }
    void setTagAvatar(const QString &v) { m_tagAvatar = v; }
    void setTagAvatarNew(const QString &v) { m_tagAvatarNew = v; }
    void setTagGender(const QString &v) { m_tagGender = v; }
    // What the chat screen is handed (an unset value is the empty text).
    QVariantMap chatExtDict() const;

    // "上门失败".
    void makeSureAction();
    // The chat control: opens the chat with the student and takes the popup away.
    void messageClick();
    // The phone control: offers the call through the system; the popup stays.
    void telphoneClick();
    // The card slides down out of the screen in 0.3 s, then the popup goes.
    void removeActionWithAnimation();

signals:
    // The chat control took the popup away without an outcome.
    void chatOpened();

private:
    QLabel *m_nameLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_hourLabel = nullptr;
    QLabel *m_phoneLabel = nullptr;
    QPlainTextEdit *m_addressLabel = nullptr;
    QPushButton *m_visitSuccessBtn = nullptr;
    QPushButton *m_makeSureButton = nullptr;
    QPushButton *m_messageClickBtn = nullptr;
    QPushButton *m_telphoneClickBtn = nullptr;
    bool m_isFailed = false;
    bool m_leaving = false;
    std::function<void(const QString &)> m_failedblock;
    QString m_userID;
    QString m_tagNickname;
    QString m_tagAvatar;
    QString m_tagAvatarNew;
    QString m_tagGender;
};

}  // namespace orders
