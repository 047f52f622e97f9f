// Tilmo's entry: units, then the three windows, then the message loop.
#include "platform/Paths.h"
#include "platform/gui/Guard.h"
#include "viewer/ui/TilmoApp.h"
#include "viewer/ui/main_window/UForm_Main.h"

int main(int argc, char** argv)
{
    plat::GuardedApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    tilmo::InitUnits(plat::ExecutableFolder());
    // argv, not QApplication::arguments(): a name that is not UTF-8 must
    // reach the loader as the bytes the system gave. The application has
    // taken its own options out of argv already.
    tilmo::SetStartArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    tilmo::CreateWindows();
    tilmo::Form_Main->show();
    const int rc = app.exec();
    tilmo::DestroyWindows();
    return rc;
}
