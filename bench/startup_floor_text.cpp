// The second floor of the start-up benchmark, fair to a client: a bare Qt Widgets program that
// shows one phone-sized window with one line of Chinese text (in the client's CJK font) and one
// PNG picture read from disk, and prints "first-frame" once it has painted, then quits.
//
//   startup_floor_text PICTURE.png
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {
class Window final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (!m_done) {
            m_done = true;
            QTimer::singleShot(0, [] {
                std::printf("first-frame\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
    }

private:
    bool m_done = false;
};
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The same face the client installs (fonts-noto-cjk), so the text costs what it costs there.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans")});
    font.setPixelSize(14);
    QApplication::setFont(font);

    Window window;
    window.resize(375, 667);
    auto *layout = new QVBoxLayout(&window);
    auto *text = new QLabel(QStringLiteral("老师您好，欢迎回来"), &window);
    auto *picture = new QLabel(&window);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    picture->setPixmap(QPixmap(path).scaled(120, 120, Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation));
    layout->addWidget(text);
    layout->addWidget(picture);
    layout->addStretch();
    window.show();
    return app.exec();
}
