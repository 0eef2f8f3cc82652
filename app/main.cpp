#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("teacher"));
    label.resize(375, 667);
    label.show();
    return app.exec();
}
