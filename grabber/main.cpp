// Tinctor's entry: the application, the one window, the message loop.
#include <string>
#include <vector>

#include "grabber/ui/Hueloft.h"
#include "platform/Paths.h"
#include "platform/gui/Guard.h"

int main(int argc, char** argv)
{
    plat::GuardedApplication app(argc, argv);
    // The arguments Qt left, as the bytes the system gave: a file name need
    // not be UTF-8, and it must reach the batch files unchanged.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    tinctor::SetStartArguments(std::move(args), plat::ExecutablePath());
    tinctor::TForm1 form;
    form.show();
    return app.exec();
}
