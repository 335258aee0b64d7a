#include "ui/appearance.h"
#include "ui/application.h"
#include "ui/form1.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    app.quitOnTerminationSignals();
    appearance::mapFontFamilies();

    Form1 form;
    form.show();
    return Application::exec();
}
