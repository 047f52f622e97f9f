#pragma once
// A message-box host for window tests: every box is answered OK and its
// text is kept, with the type and buttons of the last one.
#include <QStringList>

#include "platform/gui/MessageBox.h"

struct RecordingBoxes : plat::MessageBoxHost {
    QStringList texts;
    plat::MsgType type = plat::MsgType::Custom;
    unsigned buttons = 0;
    int Show(const QString& text, plat::MsgType shownType, unsigned shownButtons) override
    {
        texts << text;
        type = shownType;
        buttons = shownButtons;
        return plat::mrOk;
    }
};
