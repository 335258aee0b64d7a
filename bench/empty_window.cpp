// The least a Qt Widgets program does to show the calculator's window: one empty
// window of the same client size and caption. bench/startup.sh measures the
// calculator against it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("HEAT  PIPE LINES CALCULATION"));
    window.setFixedSize(479, 342);
    window.show();
    return app.exec();
}
