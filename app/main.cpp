#include "ui/application.h"
#include "ui/form/appearance.h"
#include "ui/main_window.h"
#include "ui/prompt.h"
#include "ui/sheet/sheet_editor.h"

#include <QCommandLineParser>
#include <QLocale>

int main(int argc, char** argv)
{
    Application app(argc, argv);
    app.quitOnTerminationSignals();
    app.loadQtTranslations(QLocale::system());
    appearance::mapFontFamilies();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Hot-water heating pipe calculator"));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("a calculation sheet (.pipecalc) to open"));
    parser.process(app);

    // Scripted runs (the recovery test) answer the offer to restore a sheet found
    // in a recovery file: PIPECALC_RECOVERY_ANSWER=restore or discard.
    const QString recoveryAnswer = qEnvironmentVariable("PIPECALC_RECOVERY_ANSWER");
    if (recoveryAnswer == QLatin1String("restore"))
        prompt::setNextAnswer(QMessageBox::Yes);
    else if (recoveryAnswer == QLatin1String("discard"))
        prompt::setNextAnswer(QMessageBox::No);

    MainWindow window;
    window.show();
    window.sheetEditor()->offerRecovery();
    // An answer meant for the offer never answers a later question.
    prompt::clearAnswers();
    // Told to end while the offer was open: the windows are closed, the left-over
    // files untouched; nothing more may start.
    if (app.terminating())
        return 0;
    if (!parser.positionalArguments().isEmpty())
        window.sheetEditor()->openFile(parser.positionalArguments().front());
    return Application::exec();
}
