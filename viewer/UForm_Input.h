#pragma once
// The input-source window: owns Tilmo's current input stream and the offset
// of the VRAM window in it.
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "viewer/FileDialog.h"
#include "viewer/SerialList.h"
#include "viewer/Types.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace plat { class TStream; }

namespace tilmo {

class TImage;
class TInputReaders;

class TForm_Input : public QWidget {
public:
    explicit TForm_Input(QWidget* parent = nullptr);
    ~TForm_Input() override;

    void LoadInput(const QString& FileName, int64_t Offset);
    void Reload();
    void SetOffset(int64_t Value);
    QString SlotName(const QString& FileName) const;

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

    // --- the current input (fields of the loader)
    std::unique_ptr<plat::TStream> FileInput;  // raw or pSX file; none until such a load
    std::unique_ptr<plat::TStream> MemInput;   // decompressed ePSXe or PCSX state
    uint8_t InputType = itFile;
    int64_t CurOffset = 0;
    int64_t LastOffset = -1;
    QString LastLoaded;
    QString GameName;
    QString BaseTitle;
    std::unique_ptr<TInputReaders> Readers;
    TSerialTable SerialTable;

    bool FirstShow = true;
    bool ShowAtStart = false;
    QString CurPath;
    QString LastFile;
    QString LastSlot;
    int LastPage = 0;
    TFileDialog DialogOpen;
    TFileDialog DialogSave;
    std::array<QWidget*, 2> ActiveCtrls{nullptr, nullptr};

    // --- controls
    QTabWidget* PC = nullptr;
    QWidget* TS_Files = nullptr;
    QWidget* TS_Current = nullptr;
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

private:
    void ApplyLoadedOffset(int64_t offset);
};

extern TForm_Input* Form_Input;
// The stream the main window reads: always FileInput or MemInput of Form_Input.
extern plat::TStream* CurrentInput;

}  // namespace tilmo
