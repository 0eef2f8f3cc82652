#pragma once

// What a launch shows while it cannot show its first screen yet: the shipped launch picture
// over the whole window. Only a launch with no cached server directory shows it, while it
// waits (a bounded time) for the directory's answer.

#include "platform/ui/ViewController.h"

#include <QPixmap>

namespace shell {

class LaunchScreen final : public platform::ViewController
{
    Q_OBJECT
public:
    explicit LaunchScreen(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

}  // namespace shell
