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
    tilmo::SetStartArguments(app.arguments().mid(1));
    tilmo::CreateWindows();
    tilmo::Form_Main->show();
    const int rc = app.exec();
    tilmo::DestroyWindows();
    return rc;
}
