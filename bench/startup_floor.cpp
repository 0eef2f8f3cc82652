// The floor of the start-up benchmark: a bare Qt Widgets program that shows one phone-sized
// window and prints "first-frame" once it has painted, then quits.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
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
    Window window;
    window.resize(375, 667);
    window.show();
    return app.exec();
}
