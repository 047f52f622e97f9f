#pragma once
// Tinctor's window and the state of its unit: the command line, the
// resource folder, the batch runner's error box, the number fields with the
// exchange with Tilmo, Save and View, and the picture and palette buttons.
// The work of each button lives in grabber/core.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "grabber/core/Coordinates.h"
#include "grabber/core/Handlers.h"
#include "grabber/core/PlaneFiles.h"
#include "grabber/core/Planes.h"
#include "grabber/ui/FileDialogs.h"
#include "platform/Process.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tinctor {

// An up-down bound to an edit: steps the edit's number by 1 within
// [Min, Max] and writes it in decimal; typed text is not limited.
class TUpDown : public QWidget {
public:
    TUpDown(QWidget* parent, QLineEdit* associate, int min, int max);
    void Step(int delta);
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

private:
    QLineEdit* associate_;
    QToolButton* up_;
    QToolButton* down_;
    int min_, max_, position_;
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds the controls and runs FormCreate.
    TForm1();
    ~TForm1() override;

    QLabel *lab_head, *lab_c;
    QGroupBox* GroupBox1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QPushButton *but_fromtilmo, *but_totilmo, *but_load, *but_save, *but_saveas;
    QLineEdit* view_off;
    TUpDown* ud_view;
    QCheckBox* ch_fix;
    QGroupBox* gr_pal;
    QLabel *lab_palx, *lab_paly;
    QLineEdit *pal_x, *pal_y;
    TUpDown *ud_palx, *ud_paly;
    QPushButton *pal_get8, *pal_get4, *pal_put8, *pal_put4;
    QGroupBox* gr_img;
    QLabel *lab_imgx, *lab_imgy, *lab_imgw, *lab_imgh;
    QLineEdit *img_x, *img_y, *img_w, *img_h;
    TUpDown *ud_imgx, *ud_imgy, *ud_imgw, *ud_imgh;
    QPushButton *img_put8, *img_put4, *img_get8, *img_get4;
    QPushButton *img_put15, *img_put24, *img_get15, *img_get24;

    TFileDialog open_file, save_file, save_any, open_any;

    void FormCreate();
    void FormShow();
    void but_loadClick();
    void but_saveClick();
    void but_saveasClick();
    void but_fromtilmoClick();
    void but_totilmoClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void pal_get8Click();
    void pal_get4Click();
    void pal_put8Click();
    void pal_put4Click();
    void img_get8Click();
    void img_get4Click();
    void img_put8Click();
    void img_put4Click();
    void img_get15Click();
    void img_put15Click();
    void img_get24Click();
    void img_put24Click();

    // The edit sync: the seven fields into the unit state and back.
    void EditSync();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    TImageMode Mode() const;
    TCoords Coords() const;
    std::optional<std::string> ChooseTarget();
    std::optional<std::string> ChooseImport();
    // Lets the user choose a source binary and starts a new Tinctor on it;
    // true once it runs. A failed start is shown as "Error occured!".
    bool LoadSourceFile();
    // The plane files; false after the error box when a write failed.
    bool WritePlaneFiles();
    // The picture and palette frame: edit sync, then the core step (which
    // runs the dialog), any failure shown as "Error occured!".
    void RunHandler(const std::function<void()>& step);
    bool shown_ = false;
};

extern TForm1* Form1;

// Unit state.
extern std::string ComSpecPath;
extern std::string ResFolder;  // executable's full path + ".res/"; empty without arguments
extern TPlanes Planes;         // colour plane, mask plane, work bitmap, import path
extern bool AutoView;
extern plat::TProcess ViewerProcess;
extern int32_t PalX, PalY, ImgX, ImgY, ImgW, ImgH, SkipRows;

// Start-up inputs, set by the entry before the window is made: the
// arguments after the executable, and the executable's full path, each as
// the bytes the system gave (a Linux name need not be UTF-8).
void SetStartArguments(std::vector<std::string> args, std::string executablePath);
// Brings the unit state back to its start (the entry does not need it).
void InitUnit();
// Ends the program: a request that takes effect when the message loop runs.
// Tests replace it; the default asks the application to quit.
extern std::function<void()> TerminateProgram;

// The services the other handlers use.
void ShowError();
// Runs a batch file of the resource folder through the command interpreter
// with one argument, waiting for it when asked. A batch file that is missing
// or cannot be read, or an interpreter that cannot be started, is shown as
// "Error occured!" and gives false: the caller then runs nothing more.
bool RunBatch(const std::string& batchFile, const std::string& argument, bool wait);

// Tilmo and its settings file in the resource folder.
inline constexpr const char* kTilmoProgram = "Tilmo";
inline constexpr const char* kSettingsFile = "Tilmo.ini";
// What "Mspaint_use.bat" leaves in the resource folder for a put.
inline constexpr const char* kMspaintFile = "file.mspaint.bmp";

}  // namespace tinctor
