// Tinctor's entry: the application, the one window, the message loop.
#include <QStringList>

#include "grabber/ui/Hueloft.h"
#include "platform/gui/Guard.h"

int main(int argc, char** argv)
{
    plat::GuardedApplication app(argc, argv);
    std::vector<std::string> args;
    for (const QString& a : app.arguments().mid(1))
        args.push_back(a.toStdString());
    tinctor::SetStartArguments(std::move(args), QCoreApplication::applicationFilePath().toStdString());
    tinctor::TForm1 form;
    form.show();
    return app.exec();
}
