#pragma once
// A file-dialog host for window tests: it keeps what each dialog was asked
// to show and answers as told (a cancel until told otherwise).
#include <QPoint>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/FileDialog.h"
#include "platform/gui/MessageBox.h"

struct ScriptedDialogs : plat::FileDialogHost {
    std::vector<plat::FileDialogRequest> files;  // the file dialogs run, in order
    plat::FileDialogAnswer answer;               // the answer of every file dialog
    int folderCalls = 0;                         // the folder choosers run
    QString folderTitle;                         // the last folder chooser's title, start and centre
    std::string folderStart;
    QPoint folderCentre;
    std::optional<std::string> folder;  // the answer of every folder chooser
    bool modalWhileOpen = false;        // whether the last dialog counted as a modal one
    std::function<void()> during;       // runs while a dialog is open

    // The object names of the file dialogs run, in order.
    QStringList Names() const
    {
        QStringList names;
        for (const plat::FileDialogRequest& r : files)
            names << QString::fromStdString(r.name);
        return names;
    }

    plat::FileDialogAnswer RunFile(const plat::FileDialogRequest& request, QWidget*) override
    {
        files.push_back(request);
        Opened();
        return answer;
    }
    std::optional<std::string> ChooseFolder(const QString& title, const std::string& start, QPoint centre) override
    {
        ++folderCalls;
        folderTitle = title;
        folderStart = start;
        folderCentre = centre;
        Opened();
        return folder;
    }

private:
    void Opened()
    {
        modalWhileOpen = plat::ModalDialogOpen();
        if (during)
            during();
    }
};
