#pragma once
// The input-source window: owns Tilmo's current input stream and the offset
// of the VRAM window in it.
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viewer/core/FileDialog.h"
#include "viewer/core/FolderListing.h"
#include "viewer/core/SerialList.h"
#include "viewer/formats/Types.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QFrame;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace plat {
class TStream;
}

namespace tilmo {

class TImage;
class TInputReaders;
class TKeyEdit;
class TListView;

class TForm_Input : public QWidget {
public:
    explicit TForm_Input(QWidget* parent = nullptr);
    ~TForm_Input() override;

    // FileName: the path as the system gives it (bytes, not always UTF-8).
    void LoadInput(const std::string& FileName, int64_t Offset);
    void Reload();
    void SetOffset(int64_t Value);
    QString SlotName(const std::string& FileName) const;

    void LoadSettings();
    void SaveSettings();

    // --- handlers
    void GUI_CreateForm();
    void GUI_ChangeOffset();
    void GUI_ClickJump(QPushButton* sender);
    void GUI_SelectBlock();
    void GUI_ShowForm();
    void GUI_HideForm();
    // Keys of the window before its controls (Key: a virtual-key code, 0
    // consumes it), and the characters typed into Edit_Offset (a null
    // character discards one).
    void GUI_KeyDownForm(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void GUI_KeyPressOffset(QObject* Sender, QChar& Key);
    void GUI_ClickPreview();
    // Before the page changes (Page: the page being left) and after it did.
    void GUI_ChangingPC(int Page);
    void GUI_ChangePC();

    // --- the files page
    // Lists the folder named by Edit_Path into CurPath, Dirs, Files,
    // StateItems and LV_Files.
    void RefreshFolder();
    // Enters the folder Name (bytes) of CurPath; ".." goes up, "." does nothing.
    void ChangeDir(const std::string& Name);
    // Puts path into Edit_Path, shown as text; the field stands for these
    // bytes until its text is changed. Lists the folder when the text
    // changes, or when only the bytes do; true when it listed.
    bool SetPathField(const std::string& path);
    // The path that Edit_Path stands for: the bytes it was set to while it
    // still shows their text, else its text as UTF-8.
    std::string PathFieldPath() const;
    void OpenFocusedRow();
    void OpenSlot();
    // Rebuilds LV_Slots for a row of LV_Files (null: none).
    void ShowSlots(QTreeWidgetItem* Item, bool Selected);
    void GUI_ChangedPath();
    void GUI_KeyDownPath(int& Key, Qt::KeyboardModifiers Shift);
    void GUI_ClickBrowse();
    void GUI_DblClickFiles();
    void GUI_DblClickSlots();
    void GUI_KeyDownFiles(int& Key, Qt::KeyboardModifiers Shift);
    void GUI_SelectFile(QTreeWidgetItem* Item, bool Selected);
    // The control that has the window's focus; the page control's tab bar
    // counts as the page control.
    QWidget* ActiveControl() const;

    // --- the current input (fields of the loader)
    std::unique_ptr<plat::TStream> FileInput;  // raw or pSX file; none until such a load
    std::unique_ptr<plat::TStream> MemInput;   // decompressed ePSXe or PCSX state
    uint8_t InputType = itFile;
    int64_t CurOffset = 0;
    int64_t LastOffset = -1;
    std::string LastLoaded;  // bytes; written to the settings only when valid UTF-8
    QString GameName;
    QString BaseTitle;
    std::unique_ptr<TInputReaders> Readers;
    TSerialTable SerialTable;

    bool FirstShow = true;
    bool ShowAtStart = false;
    std::string CurPath;
    QString LastFile;
    QString LastSlot;
    int LastPage = 0;
    TFileDialog DialogOpen;
    TFileDialog DialogSave;
    std::array<QWidget*, 2> ActiveCtrls{nullptr, nullptr};
    int PathSelStart = 0;
    int PathSelLength = 0;

    // --- the listed folder
    std::vector<std::string> Dirs;
    std::vector<std::string> Files;
    TStateItems StateItems;
    // Pictures of LV_Files (by TFileImage) and of LV_Slots (one a row).
    std::array<QIcon, 4> ImageList_Files;
    std::vector<QImage> ImageList_Slots;

    // --- controls
    QTabWidget* PC = nullptr;
    QWidget* TS_Files = nullptr;
    QWidget* TS_Current = nullptr;
    QWidget* Panel_FilesPath = nullptr;
    QFrame* Panel_Path = nullptr;
    TKeyEdit* Edit_Path = nullptr;
    QToolButton* Btn_BrowsePath = nullptr;
    QWidget* Panel_FilesBottom = nullptr;
    QSplitter* Splitter = nullptr;
    TListView* LV_Files = nullptr;
    TListView* LV_Slots = nullptr;
    QGroupBox* GBox_Preview = nullptr;
    TImage* Image_Preview = nullptr;
    QGroupBox* GBox_Blocks = nullptr;
    QTreeWidget* LV_Blocks = nullptr;
    QGroupBox* GBox_Source = nullptr;
    QLineEdit* Edit_Type = nullptr;
    QLineEdit* Edit_Source = nullptr;
    QGroupBox* GBox_Offset = nullptr;
    QLineEdit* Edit_Offset = nullptr;
    QRadioButton* RBtn_Window = nullptr;
    QRadioButton* RBtn_Line = nullptr;
    QPushButton* Btn_Backward = nullptr;
    QPushButton* Btn_Forward = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyLoadedOffset(int64_t offset);
    void BuildFilesPage();
    // Focuses the remembered control of a page, or the page's default when
    // that control cannot take the focus now.
    void FocusPage(int page);
    // The first showing's rows: LastFile in LV_Files, then LastSlot in the
    // slots that its selection filled.
    void SelectSavedRows();
    // The keys of LV_Slots: Enter opens the slot, Left goes back to
    // LV_Files, Right becomes Page Down, and Up on the first slot or Down on
    // the last moves to the neighbouring row of LV_Files.
    void KeyDownSlots(int& Key);
    bool fillingFiles_ = false;  // LV_Files is being refilled: no selection events
    std::string pathBytes_;      // what Edit_Path stands for while it shows pathText_
    QString pathText_;
    bool settingPage_ = false;  // the page is set by the program: no page events
};

// Enables a list by its row count; an enabled list gets the window colour
// and its first row focused and selected.
void RefreshListState(TListView* List);
// The first windowed control named Name below Parent, depth first (graphic
// controls, Qt's internal parts and splitters are not matched); null for
// none and for an empty name.
QWidget* FindChildByName(const QString& Name, QWidget* Parent);

extern TForm_Input* Form_Input;
// The stream the main window reads: always FileInput or MemInput of Form_Input.
extern plat::TStream* CurrentInput;

}  // namespace tilmo
