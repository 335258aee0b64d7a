#include "ui/appearance.h"
#include "ui/application.h"
#include "ui/main_window.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    app.quitOnTerminationSignals();
    appearance::mapFontFamilies();

    MainWindow window;
    window.show();
    return Application::exec();
}
