#pragma once

// Pieces the students screens share: the empty state of a list, the way they push the next
// screen (the chat by its class name), the phone call, and the pictures of painted rows.

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace platform {
class ScreenStage;
class ViewController;
}

namespace students::ui {

// The picture "失望表情.png" with one centred line under it, laid over `host` at the top.
QWidget *emptyState(const QString &text, QWidget *host);

// Pushes `screen` on the opener's stack (animated, the custom tab bar hidden, the bottom bar
// hidden while pushed); false, with `screen` deleted, when the opener has no stack.
bool pushScreen(platform::ViewController *from, platform::ViewController *screen);
// Makes the screen registered under `className`, lets `configure` set it up, then pushes it;
// false and logged when this build has no such screen.
bool pushByName(platform::ViewController *from, const QString &className,
                const std::function<void(platform::ViewController *)> &configure = {});
// The one-to-one chat with `chatter`, its messages carrying `extDict`; nothing (and a log line)
// without a chatter, as the chat needs an account to open.
bool openChat(platform::ViewController *from, const QString &chatter, const QVariantMap &extDict);
// Dials `number` after the phone's own confirmation; a device that cannot call says
// "设备不能拨打电话!". The number is cleaned of everything a dialler does not understand.
bool dial(const QString &number, QWidget *view);

// For the screens tool: signs in the teacher that the tool names (settings "screens/account"
// and "screens/password"), waiting on `stage`; false when none is named or it fails.
bool previewSignIn(platform::ScreenStage &stage);

// Whether the signed-in user's "role", read as a number, is 2 (a teacher): the students and
// evaluations screens act only then.
bool signedInAsTeacher();


// Pictures of painted rows, kept by address: a row asks while it paints and gets the
// placeholder until the picture has come; changed() asks the list to paint again.
class RowPictures final : public QObject
{
    Q_OBJECT
public:
    explicit RowPictures(QObject *parent = nullptr) : QObject(parent) {}

    // The picture for `address` in a circle (or a rounded square) of `side` points.
    QPixmap circle(const QString &address, const QString &placeholder, int side);
    QPixmap square(const QString &address, const QString &placeholder, int side);

signals:
    void changed();

private:
    QPixmap picture(const QString &address, const QString &placeholder, int side, bool round);

    QHash<QString, QPixmap> m_loaded;
    QSet<QString> m_asked;
    QHash<QString, QPixmap> m_placeholders;
};

}  // namespace students::ui
