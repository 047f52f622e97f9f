#pragma once
// A message-box host for window tests: every box is answered OK and its
// text is kept.
#include <QStringList>

#include "platform/gui/MessageBox.h"

struct RecordingBoxes : plat::MessageBoxHost {
    QStringList texts;
    int Show(const QString& text, plat::MsgType, unsigned) override
    {
        texts << text;
        return plat::mrOk;
    }
};
