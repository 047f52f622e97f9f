// Section "Form_Input" of the settings file.
#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "viewer/core/PathRepair.h"
#include "viewer/core/UINI.h"
#include "viewer/ui/SettingsWidgets.h"
#include "viewer/ui/input_window/InputControls.h"
#include "viewer/ui/input_window/UForm_Input.h"

namespace tilmo {

namespace {
// Both conversions use UTF-8, so settings and captions survive the round trip, while bytes that
// are not valid UTF-8 would not.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

// The controls must exist before this runs, because the radio buttons are set directly and the
// remembered controls are looked up by name. Strings that are not read leave their fields as they
// were.
void TForm_Input::LoadSettings()
{
    // Clears an offset left from before, so an old one does not outlive a missing entry.
    LastOffset = -1;
    INI.SetSection("Form_Input");
    ReadPlacement(*this);
    INI.ReadDialog(DialogOpen);
    INI.ReadDialog(DialogSave);
    ReadRadio(*RBtn_Line);
    ReadRadio(*RBtn_Window);
    INI.ReadBool("Visible", ShowAtStart);
    std::string value;
    // An empty or unknown name gives null, and FocusPage then picks the default control of that
    // page.
    for (int i = 0; i < 2; ++i)
        if (INI.ReadString("ActiveCtrls[" + std::to_string(i) + "]", value))
            ActiveCtrls[static_cast<size_t>(i)] = FindChildByName(Q(value), this);
    // Sets the field alone; Edit_Path is not touched and no folder is listed here.
    if (INI.ReadString("cur_Path", value))
        CurPath = NearestExistingPath(value);
    if (INI.ReadString("LastFile", value))
        LastFile = Q(value);
    if (INI.ReadString("LastLoaded", value))
        LastLoaded = NearestExistingPath(value);
    INI.ReadInt64("LastOffset", LastOffset);
    int32_t page = LastPage;
    if (INI.ReadInteger("LastPage", page))
        LastPage = page == 1 ? 1 : 0;  // only two pages: any other value names the first
    if (INI.ReadString("LastSlot", value))
        LastSlot = Q(value);
}

void TForm_Input::SaveSettings()
{
    LastPage = PC->currentIndex() == 1 ? 1 : 0;
    // GUI_ChangingPC records a page only when it is left, so the control of the page still showing
    // has to be taken here.
    ActiveCtrls[static_cast<size_t>(LastPage)] = ActiveControl();
    // The focused rows of the lists, as long as the lists are in use.
    auto focusedCaption = [](const TListView* list) {
        // A disabled list has no rows in use and gives an empty caption, which SelectSavedRows
        // treats as nothing saved.
        const QTreeWidgetItem* row = list->isEnabled() ? list->currentItem() : nullptr;
        return row ? row->text(0) : QString();
    };
    LastFile = focusedCaption(LV_Files);
    LastSlot = focusedCaption(LV_Slots);
    INI.SetSection("Form_Input");
    WritePlacement(*this);
    for (int i = 0; i < 2; ++i) {
        QWidget* w = ActiveCtrls[static_cast<size_t>(i)];
        // No remembered control is written as an empty name, which LoadSettings turns back into
        // null.
        INI.WriteString("ActiveCtrls[" + std::to_string(i) + "]", w ? S(w->objectName()) : std::string());
    }
    INI.WriteString("cur_Path", CurPath);
    INI.WriteBool("Focused", isActiveWindow());
    INI.WriteString("LastFile", S(LastFile));
    INI.WriteString("LastLoaded", LastLoaded);
    INI.WriteInt64("LastOffset", LastOffset);
    INI.WriteInteger("LastPage", LastPage);
    INI.WriteString("LastSlot", S(LastSlot));
    // Read back as ShowAtStart.
    INI.WriteBool("Visible", isVisible());
    INI.WriteDialog(DialogOpen);
    INI.WriteDialog(DialogSave);
    WriteRadio(*RBtn_Line);
    WriteRadio(*RBtn_Window);
}

}  // namespace tilmo
