/*
 * Builds the one window by hand and joins its buttons to the core's picture, palette and file
 * steps. The constructor makes the controls and then picks a run by the argument count: ask for a
 * file, hand one file to a batch file, or load two plane files for editing. EditSync moves the
 * typed fields into the shared numbers PalX to SkipRows, and Coords and FieldValues read only
 * those numbers, so the picture, palette, Save and View handlers sync first. Save and View write
 * the planes into ResFolder and let batch files do the conversion.
 */
#include "grabber/ui/Hueloft.h"

#include "grabber/core/BatchRunner.h"
#include "grabber/core/WorkFiles.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/gui/Guard.h"
#include "platform/gui/MessageBox.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace tinctor {

TForm1* Form1 = nullptr;
std::string ComSpecPath;
std::string ResFolder;
TPlanes Planes;
bool AutoView = false;
plat::TProcess ViewerProcess;
int32_t PalX = 0, PalY = 0, ImgX = 0, ImgY = 0, ImgW = 0, ImgH = 0, SkipRows = 0;

// Queued, because FormCreate may ask for the end from inside the constructor, before main calls
// exec, when a direct quit would have no loop to stop. The queued call waits until the loop runs.
std::function<void()> TerminateProgram = [] {
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
};

namespace {

std::vector<std::string> g_args;
std::string g_exePath;

std::string ExecutablePath() { return g_exePath.empty() ? plat::ExecutablePath() : g_exePath; }

// The platform's simple message box.
void ShowMessage(const QString& text) { plat::MessageDlg(text, plat::MsgType::Custom, plat::mbOK); }

// Shows the process's own error text, where ShowError shows one fixed sentence. Call it before the
// process is released, while Error() still speaks of the failed start.
void ReportStartFailure(const plat::TProcess& process)
{
    plat::MessageDlg(QString::fromStdString(process.Error()), plat::MsgType::Error, plat::mbOK);
}

constexpr const char* kAllFiles = "All files (*)|*";
constexpr const char* kBitmaps = "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|All files (*)|*";

}  // namespace

// Must run before a TForm1 is made: the constructor runs FormCreate, which picks its path by the
// number of arguments kept here.
void SetStartArguments(std::vector<std::string> args, std::string executablePath)
{
    g_args = std::move(args);
    g_exePath = std::move(executablePath);
}

void InitUnit()
{
    ComSpecPath.clear();
    ResFolder.clear();
    Planes = TPlanes{};
    AutoView = false;
    ViewerProcess.Release();
    PalX = PalY = ImgX = ImgY = ImgW = ImgH = SkipRows = 0;
}

void ShowError() { plat::MessageDlg(QStringLiteral("Error occured!"), plat::MsgType::Custom, plat::mbOK); }

// Reads ComSpecPath and ResFolder, so FormCreate must have set both. The error box is shown here;
// a caller that gets false just stops and shows no second box.
bool RunBatch(const std::string& batchFile, const std::string& argument, bool wait)
{
    if (RunBatchFile(ComSpecPath, ResFolder, batchFile, argument, wait))
        return true;
    ShowError();
    return false;
}

// --- controls ---------------------------------------------------------------

TUpDown::TUpDown(QWidget* parent, QLineEdit* associate, int min, int max)
    : QWidget(parent), associate_(associate), min_(min), max_(max), position_(min)
{
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    connect(up_, &QToolButton::clicked, this, [this] { plat::Guarded([this] { Step(1); }); });
    connect(down_, &QToolButton::clicked, this, [this] { plat::Guarded([this] { Step(-1); }); });
}

// Starts from the edit's text, not from the last position, so typing between two clicks counts.
// Text that is no number leaves position_ as it was: after 513, an edit holding "abc" steps up to
// 514. Until a first number is read, position_ is min_.
void TUpDown::Step(int delta)
{
    int32_t value = 0;
    // The text is limited before the step is added. With a range of 0 to 8192, "9000" becomes
    // 8192, so a step down gives 8191 and a step up stays at 8192.
    if (plat::TryStrToInt(associate_->text().toStdString(), value))
        position_ = static_cast<int>(std::clamp<int64_t>(value, min_, max_));
    position_ = std::clamp(position_ + delta, min_, max_);
    associate_->setText(QString::number(position_));
}

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->adjustSize();
    label->move(left, top);
    return label;
}

// The two bold labels at the top, each in its own colour.
QLabel* MakeHeading(QWidget* parent, const char* name, const QString& text, const char* colour, QRect bounds)
{
    QFont font = parent->font();
    font.setBold(true);
    font.setPixelSize(18);
    QLabel* label = MakeLabel(parent, name, text, bounds.left(), bounds.top());
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
    label->setGeometry(bounds);
    return label;
}

// A control made from its text (caption, title or edit text) and placed.
template <class Control> Control* MakeControl(QWidget* parent, const char* name, const QString& text, QRect bounds)
{
    auto* control = new Control(text, parent);
    control->setObjectName(name);
    control->setGeometry(bounds);
    return control;
}

// A push button, radio button or check box with its caption and hint.
template <class Button = QPushButton>
Button* MakeButton(QWidget* parent, const char* name, const QString& text, const QString& hint, QRect bounds)
{
    Button* button = MakeControl<Button>(parent, name, text, bounds);
    button->setToolTip(hint);
    return button;
}

// The edit must exist before its up-down, which keeps the pointer and reads and writes the edit at
// each step. The arrow buttons share the height, and the lower one takes what the division leaves:
// a height of 25 gives 12 and 13, with no gap.
TUpDown* MakeUpDown(QWidget* parent, const char* name, QLineEdit* edit, int min, int max, QRect bounds)
{
    auto* ud = new TUpDown(parent, edit, min, max);
    ud->setObjectName(name);
    ud->setGeometry(bounds);
    ud->UpButton()->setGeometry(0, 0, bounds.width(), bounds.height() / 2);
    ud->DownButton()->setGeometry(0, bounds.height() / 2, bounds.width(), bounds.height() - bounds.height() / 2);
    return ud;
}

// One number field of a group: its label, its edit and the edit's up-down
// (up to 8192) on one row, all three with the same hint.
struct FieldRow {
    QLabel** label;
    const char* labelName;
    const char* caption;
    QLineEdit** edit;
    const char* editName;
    const char* text;
    TUpDown** ud;
    const char* udName;
    int min;
    int top;
    const char* hint;
};

// The label stands at labelLeft, the edit (81 wide) at editLeft, the
// up-down (16 wide) right after the edit.
void MakeFieldRows(QWidget* group, int labelLeft, int editLeft, std::initializer_list<FieldRow> rows)
{
    // In the palette group editLeft is 64, so the edit covers 64 to 144 and the up-down starts at
    // 145. The edit is made before the up-down, which takes the pointer just stored in *r.edit.
    for (const FieldRow& r : rows) {
        *r.label = MakeLabel(group, r.labelName, QString::fromUtf8(r.caption), labelLeft, r.top);
        *r.edit = MakeControl<QLineEdit>(group, r.editName, QString::fromUtf8(r.text), {editLeft, r.top, 81, 24});
        *r.ud = MakeUpDown(group, r.udName, *r.edit, r.min, 8192, {editLeft + 81, r.top, 16, 24});
        for (QWidget* w : std::initializer_list<QWidget*>{*r.label, *r.edit, *r.ud})
            w->setToolTip(QString::fromUtf8(r.hint));
    }
}

}  // namespace

// Places the controls by fixed pixels in a window of fixed size; no layout moves them, so a longer
// caption or a new control needs its bounds worked out by hand. It also fills the four dialogs,
// which FormCreate may need at once.
void TForm1::BuildControls()
{
    setObjectName("Form1");
    setWindowTitle(QStringLiteral("Tinctor"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(559, 286);
    move(191, 107);

    lab_head = MakeHeading(this, "lab_head", QStringLiteral("Hueloft v1.1,"), "#800000", {3, 3, 223, 22});
    lab_c = MakeHeading(this, "lab_c", QStringLiteral("Mossbeck_Team"), "#008000", {227, 3, 184, 22});
    lab_c->setToolTip(QStringLiteral("Please, sorry my bad English…"));

    GroupBox1 = MakeControl<QGroupBox>(this, "GroupBox1", QStringLiteral("Mode for 8 and 4 bit"), {8, 32, 305, 73});
    RadioButton1 = MakeButton<QRadioButton>(
        GroupBox1, "RadioButton1", QStringLiteral("Grayscale 32bit"),
        QStringLiteral("Use 24-bit BMP; every index will be gray color (0 - black, 255 - white)"), {8, 40, 153, 17});
    RadioButton2 = MakeButton<QRadioButton>(
        GroupBox1, "RadioButton2", QStringLiteral("Image 8 bit"),
        QStringLiteral("Use 256-color BMP, but get/put only image data without palette"), {72, 16, 113, 17});
    RadioButton3 = MakeButton<QRadioButton>(
        GroupBox1, "RadioButton3", QStringLiteral("Palette 8 bit"),
        QStringLiteral("Use 256-color BMP, but get/put only palette without image data"), {160, 40, 121, 17});
    RadioButton4 = MakeButton<QRadioButton>(GroupBox1, "RadioButton4", QStringLiteral("Full 8 bit"),
                                            QStringLiteral("Use 256-color BMP and get/put both image data and palette"),
                                            {208, 16, 89, 17});
    // setChecked sends no clicked signal, so no handler runs here. The four buttons share one
    // group box, where checking one unchecks the others, so Mode() finds at most one of them
    // checked.
    RadioButton4->setChecked(true);

    but_fromtilmo = MakeButton(
        this, "but_fromtilmo", QStringLiteral("From Tilmo"),
        QStringLiteral("Load coordinates from Tilmo (close it's window!). Skipped lines also calculated."),
        {320, 32, 89, 33});
    but_totilmo = MakeButton(this, "but_totilmo", QStringLiteral("To Tilmo"),
                             QStringLiteral("Save coordinates to Tilmo (press View). Skipped lines also calculated."),
                             {320, 72, 89, 33});
    but_load = MakeButton(this, "but_load", QStringLiteral("Load"), QStringLiteral("Load source binary file."),
                          {416, 8, 63, 33});
    but_save = MakeButton(this, "but_save", QStringLiteral("Save !"), QStringLiteral("Save modified binary file."),
                          {488, 8, 65, 33});
    but_saveas = MakeButton(this, "but_saveas", QStringLiteral("View"),
                            QStringLiteral("View current bitmap in Tilmo (set number of skipped lines in textbox)"),
                            {416, 48, 57, 33});
    view_off = MakeControl<QLineEdit>(this, "view_off", QStringLiteral("0"), {480, 52, 49, 24});
    ud_view = MakeUpDown(this, "ud_view", view_off, 0, 8192, {529, 52, 25, 24});
    ch_fix = MakeButton<QCheckBox>(this, "ch_fix", QStringLiteral("Fix before put"),
                                   QStringLiteral("Force MSpaint to fix a bitmap before putting it to image."),
                                   {416, 88, 137, 17});

    gr_pal = MakeControl<QGroupBox>(this, "gr_pal", QStringLiteral("Palette"), {8, 104, 193, 177});
    MakeFieldRows(gr_pal, 24, 64,
                  {
                      {&lab_palx, "lab_palx", "X =", &pal_x, "pal_x", "512", &ud_palx, "ud_palx", 0, 16,
                       "X coordinate of beginning of palette line in image"},
                      {&lab_paly, "lab_paly", "Y =", &pal_y, "pal_y", "0", &ud_paly, "ud_paly", 0, 48,
                       "Y coordinate of palette line in image"},
                  });
    pal_get8 = MakeButton(gr_pal, "pal_get8", QStringLiteral("8 bit get"),
                          QStringLiteral("Extract palette as is, 256x1 pixels"), {8, 80, 81, 33});
    pal_get4 = MakeButton(
        gr_pal, "pal_get4", QStringLiteral("4 bit get"),
        QStringLiteral("Extract first 16 pixels from palette to 256x1 bitmap, where other pixels will be black"),
        {104, 80, 81, 33});
    pal_put8 = MakeButton(gr_pal, "pal_put8", QStringLiteral("Put 8 bit"),
                          QStringLiteral("Include 256 pixels from bitmap to current palette"), {8, 128, 81, 33});
    pal_put4 = MakeButton(gr_pal, "pal_put4", QStringLiteral("Put 4 bit"),
                          QStringLiteral("Include first 16 pixels from bitmap to current palette"), {104, 128, 81, 33});

    gr_img = MakeControl<QGroupBox>(this, "gr_img", QStringLiteral("Image"), {208, 104, 345, 177});
    // The arrows of width and height stop at 1, those of the coordinates at 0, so stepping cannot
    // make an empty rectangle. Typed text does not pass through these limits; SyncFields gets it
    // as it stands.
    MakeFieldRows(gr_img, 8, 40,
                  {
                      {&lab_imgx, "lab_imgx", "X =", &img_x, "img_x", "512", &ud_imgx, "ud_imgx", 0, 24,
                       "X coordinate of left-top corner of output rectangle and location for import"},
                      {&lab_imgy, "lab_imgy", "Y =", &img_y, "img_y", "0", &ud_imgy, "ud_imgy", 0, 64,
                       "Y coordinate of top-left corner of output rectangle and location for import"},
                      {&lab_imgw, "lab_imgw", "W=", &img_w, "img_w", "512", &ud_imgw, "ud_imgw", 1, 104,
                       "Width of output rectangle"},
                      {&lab_imgh, "lab_imgh", "H =", &img_h, "img_h", "512", &ud_imgh, "ud_imgh", 1, 144,
                       "Height of output rectangle"},
                  });
    img_put8 = MakeButton(
        gr_img, "img_put8", QStringLiteral("Put 8 bit"),
        QStringLiteral("Import red channel or indexed image to bitmap. Width will be twice from source"),
        {152, 16, 81, 33});
    img_put4 = MakeButton(
        gr_img, "img_put4", QStringLiteral("Put 4 bit"),
        QStringLiteral(
            "Import red channel (>15 interpreted as 0) or indexed image to bitmap. Width will be multiplied on 4"),
        {152, 56, 81, 33});
    img_get8 = MakeButton(gr_img, "img_get8", QStringLiteral("8 bit get"),
                          QStringLiteral("Extract 8bpp grayscale or indexed image from bitmap. It will be 1/2 from "
                                         "original width (keep multiple 2!)"),
                          {152, 96, 81, 33});
    img_get4 = MakeButton(
        gr_img, "img_get4", QStringLiteral("4 bit get"),
        QStringLiteral(
            "Extract 4bpp grayscale (almost black!) or indexed image from bitmap. Width will be divided on 4"),
        {152, 136, 81, 33});
    img_put15 = MakeButton(gr_img, "img_put15", QStringLiteral("Put 15 bit"),
                           QStringLiteral("Import any image to bitmap through converting to 15bpp"), {248, 16, 89, 33});
    img_put24 = MakeButton(gr_img, "img_put24", QStringLiteral("Put 24 bit"),
                           QStringLiteral("Import image as true color to bitmap. Width will be increased by half"),
                           {248, 56, 89, 33});
    img_get15 = MakeButton(gr_img, "img_get15", QStringLiteral("15 bit get"),
                           QStringLiteral("Extract image as is from bitmap."), {248, 96, 89, 33});
    img_get24 = MakeButton(
        gr_img, "img_get24", QStringLiteral("24 bit get"),
        QStringLiteral("Extract true color image from bitmap. It will be 2/3 from original width (keep multiple 6!)"),
        {248, 136, 89, 33});

    open_file = {TFileDialog::Kind::Open, "open_file", kBitmaps, "", ""};
    save_file = {TFileDialog::Kind::Save, "save_file", kBitmaps, "bmp", ""};
    save_any = {TFileDialog::Kind::Save, "save_any", kAllFiles, "", ""};
    open_any = {TFileDialog::Kind::Open, "open_any", kAllFiles, "", ""};

    // Takes the handler as a member pointer and runs it inside plat::Guarded, as is done for
    // FormCreate and FormShow. A new button needs its own line below, or a click on it does
    // nothing.
    auto wire = [this](QAbstractButton* button, void (TForm1::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { plat::Guarded([this, handler] { (this->*handler)(); }); });
    };
    wire(RadioButton1, &TForm1::RadioButton1Click);
    wire(RadioButton2, &TForm1::RadioButton2Click);
    wire(RadioButton3, &TForm1::RadioButton3Click);
    wire(RadioButton4, &TForm1::RadioButton4Click);
    wire(but_fromtilmo, &TForm1::but_fromtilmoClick);
    wire(but_totilmo, &TForm1::but_totilmoClick);
    wire(but_load, &TForm1::but_loadClick);
    wire(but_save, &TForm1::but_saveClick);
    wire(but_saveas, &TForm1::but_saveasClick);
    wire(pal_get8, &TForm1::pal_get8Click);
    wire(pal_get4, &TForm1::pal_get4Click);
    wire(pal_put8, &TForm1::pal_put8Click);
    wire(pal_put4, &TForm1::pal_put4Click);
    wire(img_get8, &TForm1::img_get8Click);
    wire(img_get4, &TForm1::img_get4Click);
    wire(img_put8, &TForm1::img_put8Click);
    wire(img_put4, &TForm1::img_put4Click);
    wire(img_get15, &TForm1::img_get15Click);
    wire(img_put15, &TForm1::img_put15Click);
    wire(img_get24, &TForm1::img_get24Click);
    wire(img_put24, &TForm1::img_put24Click);
}

// The controls and dialogs must stand before FormCreate runs, since its run without arguments
// opens open_any with this window as the parent.
TForm1::TForm1()
{
    Form1 = this;
    BuildControls();
    plat::Guarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    // A form made later may have taken Form1 over; then the pointer is not this form's to clear.
    if (Form1 == this)
        Form1 = nullptr;
}

// --- start-up -------------------------------------------------------------

void TForm1::FormCreate()
{
    // The argument count decides the run. None: ask for a file and end. One: give it to
    // "Any2tinctoR.bat" and end. Two or more: the first two go to LoadPlanes and the window stays
    // for editing. AutoView becomes true only after a good load, so the runs that end start no
    // View from FormShow.
    AutoView = false;
    ComSpecPath = plat::CommandInterpreter();
    if (g_args.empty()) {
        ShowMessage(
            QStringLiteral("Hueloft v1.1, Mossbeck_Team!\n\nOpen any file to use. Or drag-and-rop it to Tinctor.exe"));
        LoadSourceFile();
        TerminateProgram();
        return;
    }
    // The suffix goes onto the full path, so "/opt/Tinctor" gives "/opt/Tinctor.res/". The closing
    // slash lets later code append bare file names. It is set before RunBatch, which reads it.
    ResFolder = ExecutablePath() + ".res/";
    if (g_args.size() == 1) {
        RunBatch("Any2tinctoR.bat", g_args[0], false);
        TerminateProgram();
        return;
    }
    Planes = TPlanes{};
    ViewerProcess.Release();
    try {
        LoadPlanes(Planes, g_args[0], g_args[1]);
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Files not found!"));
        TerminateProgram();
        return;
    }
    AutoView = true;
}

// A window that is hidden and shown again gets another show event, but the automatic View belongs
// to the first. shown_ is set before FormShow, because an error box there runs its own event loop,
// and a show event arriving in it must not start a second View.
void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        plat::Guarded([this] { FormShow(); });
    }
}

void TForm1::FormShow()
{
    if (AutoView)
        but_saveasClick();
}

bool TForm1::LoadSourceFile()
{
    const std::optional<std::string> chosen = RunFileDialog(open_any, this);
    if (!chosen)
        return false;
    const std::string self = ExecutablePath();
    plat::TProcess process;
    // The list opens with the program's own path, which main passes over; the new run then sees
    // the chosen file as its one argument and takes FormCreate's one-argument path.
    if (!process.Start(self, {self, *chosen})) {
        ShowError();
        return false;
    }
    process.Release();
    return true;
}

// The editing run ends only once the new Tinctor runs; until then its
// planes are the user's only copy of the edits.
void TForm1::but_loadClick()
{
    if (LoadSourceFile())
        TerminateProgram();
}

// --- number fields and Tilmo ------------------------------------------------

namespace {
// The unit's seven numbers as the core takes them.
TFieldValues FieldValues() { return {PalX, PalY, ImgX, ImgY, ImgW, ImgH, SkipRows}; }
}  // namespace

// Gives the seven texts to SyncFields, stores the numbers it returns in the unit state, and puts
// the texts, as the call left them, back into the edits. An index stands for the same field in
// edits and texts, from 0 for pal_x to 6 for view_off.
void TForm1::EditSync()
{
    QLineEdit* edits[kFieldCount] = {pal_x, pal_y, img_x, img_y, img_w, img_h, view_off};
    TFieldTexts texts;
    for (int i = 0; i < kFieldCount; ++i)
        texts[static_cast<size_t>(i)] = edits[i]->text().toStdString();
    const TFieldValues v = SyncFields(texts, SkipRows, RadioButton1->isChecked());
    PalX = v.PalX;
    PalY = v.PalY;
    ImgX = v.ImgX;
    ImgY = v.ImgY;
    ImgW = v.ImgW;
    ImgH = v.ImgH;
    SkipRows = v.SkipRows;
    for (int i = 0; i < kFieldCount; ++i)
        edits[i]->setText(QString::fromStdString(texts[static_cast<size_t>(i)]));
}

// A change of mode syncs the fields because SyncFields is also told whether RadioButton1 is
// checked, so its result may depend on the mode.
void TForm1::RadioButton1Click() { EditSync(); }
void TForm1::RadioButton2Click() { EditSync(); }
void TForm1::RadioButton3Click() { EditSync(); }
void TForm1::RadioButton4Click() { EditSync(); }

// Fills the six edits and lets the closing EditSync carry them into the unit state, instead of
// setting PalX and the others directly. All six results exist before the first edit changes, so a
// failure while reading or converting leaves the edits as they were. The sync runs in both cases.
void TForm1::but_fromtilmoClick()
{
    try {
        const std::string ini = ResFolder + kSettingsFile;
        std::array<int32_t, 6> keys{};
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i] = plat::ReadProfileInteger(kTilmoSection, kTilmoKeys[i], 0, ini);
        const std::array<int32_t, 6> fields = FromTilmo(keys, SkipRows);
        QLineEdit* edits[6] = {pal_x, pal_y, img_x, img_y, img_w, img_h};
        for (size_t i = 0; i < fields.size(); ++i)
            edits[i]->setText(QString::number(fields[i]));
    } catch (const std::exception&) {
        ShowError();
    }
    EditSync();
}

// The first EditSync takes in what the user typed since the last handler ran; without it Tilmo
// would get the older numbers.
void TForm1::but_totilmoClick()
{
    EditSync();
    const std::string ini = ResFolder + kSettingsFile;
    // The six keys in one rewrite, all or none: no half-moved rectangle.
    try {
        // A false result is turned into an exception, so a refused write and a thrown failure end
        // in the same box.
        if (!plat::WriteProfileStrings(kTilmoSection, ToTilmoKeys(FieldValues()), ini))
            throw plat::Error(ini);
    } catch (const std::exception&) {
        ShowError();
    }
    EditSync();
}

// --- Save and View ------------------------------------------------------------

bool TForm1::WritePlaneFiles()
{
    try {
        // The namespace must be spelled out: inside the class the plain name finds the member
        // function, which hides the core's function of the same name.
        tinctor::WritePlaneFiles(Planes, ResFolder);
        return true;
    } catch (const std::exception&) {
        ShowError();
        return false;
    }
}

// Stale or missing plane files must not reach the batch files: a failed
// write ends Save and View after the error box.
void TForm1::but_saveClick()
{
    // The dialog comes before the writing, so a cancel leaves the plane files in ResFolder
    // untouched. The batch file gets the target as its argument and is waited for.
    EditSync();
    const std::optional<std::string> target = RunFileDialog(save_any, this);
    if (!target || !WritePlaneFiles())
        return;
    RunBatch("Tinctor2anY.bat", *target, true);
}

// The order matters: write the plane files, end the earlier viewer, remove old output, run the
// batch file, make the skipped copy if wanted, start Tilmo. The earlier viewer is ended only once
// the planes are written, so a failed write leaves it running.
void TForm1::but_saveasClick()
{
    EditSync();
    if (!WritePlaneFiles())
        return;
    ViewerProcess.Kill();
    ViewerProcess.Release();
    // What an earlier View left is gone before the batch file runs, so a
    // batch file that makes nothing shows nothing old in Tilmo.
    RemoveFileQuietly(ResFolder + kRawVramFile);
    RemoveFileQuietly(ResFolder + kSkippedCopyFile);
    if (!RunBatch("Bmp2tilmO.bat", ResFolder + kColorPlaneFile, true))
        return;
    std::string forTilmo = ResFolder + kRawVramFile;
    // With SkipRows at 0 no copy is tried and Tilmo gets the raw file. Above 0 the copy is passed
    // only when MakeSkippedCopy reports success; otherwise the raw file is used.
    if (SkipRows > 0 && MakeSkippedCopy(forTilmo, ResFolder + kSkippedCopyFile, Planes.ColorPlane.Width(), SkipRows))
        forTilmo = ResFolder + kSkippedCopyFile;
    const std::string tilmo = ResFolder + kTilmoProgram;
    if (!ViewerProcess.Start(tilmo, {tilmo, forTilmo})) {
        ReportStartFailure(ViewerProcess);
        ViewerProcess.Release();
    }
}

// --- pictures and palettes ----------------------------------------------------

TImageMode TForm1::Mode() const
{
    // The mode is kept nowhere but in the buttons, so each call asks them anew. Full8 is the
    // answer when none of the first three is checked, which is also the state after BuildControls.
    if (RadioButton1->isChecked())
        return TImageMode::Grayscale;
    if (RadioButton2->isChecked())
        return TImageMode::Image8;
    if (RadioButton3->isChecked())
        return TImageMode::Palette8;
    return TImageMode::Full8;
}

// Takes the numbers of the last EditSync, not the present texts; RunHandler syncs before the step
// that calls this.
TCoords TForm1::Coords() const { return {PalX, PalY, ImgX, ImgY, ImgW, ImgH}; }

std::optional<std::string> TForm1::ChooseTarget() { return RunFileDialog(save_file, this); }

// Gives the file that a put is to read. With ch_fix unchecked that is the chosen file itself. With
// it checked, "Mspaint_use.bat" gets the chosen file first, and the path of its result is returned
// instead. A cancel and a batch file that could not be run both give nullopt.
std::optional<std::string> TForm1::ChooseImport()
{
    std::optional<std::string> chosen = RunFileDialog(open_file, this);
    if (!chosen || !ch_fix->isChecked())
        return chosen;
    // An older result must not be put when the batch file makes none; but
    // an older result that the user chose is the picture to fix, not a
    // leftover, and stays for the batch file.
    const std::string fixed = ResFolder + kMspaintFile;
    if (!plat::IsSameFile(*chosen, fixed))
        RemoveFileQuietly(fixed);
    if (!RunBatch("Mspaint_use.bat", *chosen, true))
        return std::nullopt;  // the box is shown; nothing is put
    return fixed;
}

// The try covers the file dialog and the fixing of a picture too, since the step reaches them
// through its chooser. The sync stands outside it, before the step reads any coordinates.
void TForm1::RunHandler(const std::function<void()>& step)
{
    EditSync();
    try {
        step();
    } catch (const std::exception&) {
        ShowError();
    }
}

// Each picture and palette button runs its core step in the handler frame;
// a cut asks for its target in save_file, a put for its picture in open_file.
#define TINCTOR_STEP(handler, chooser, call)                                                                           \
    void TForm1::handler()                                                                                             \
    {                                                                                                                  \
        RunHandler([this] {                                                                                            \
            const TChooseFile choose = [this] { return chooser(); };                                                   \
            call;                                                                                                      \
        });                                                                                                            \
    }
// The call is pasted into the lambda, so its Coords() and Mode() are evaluated after RunHandler's
// EditSync and see the fresh numbers. The name choose in a call is the local made by TINCTOR_STEP
// and must be spelled that way.
#define TINCTOR_CUT(handler, call) TINCTOR_STEP(handler, ChooseTarget, call)
#define TINCTOR_PUT(handler, call) TINCTOR_STEP(handler, ChooseImport, call)

// For example, img_get8Click becomes a handler that runs ImgGet8 with ChooseTarget behind choose.
// The 8 and 4 bit picture steps also take Mode(); the palette, 15 bit and 24 bit steps get the
// coordinates alone. The commas of a call lie inside its parentheses, so the macro takes it as one
// argument.
TINCTOR_CUT(pal_get8Click, PalGet8(Planes, Coords(), choose))
TINCTOR_CUT(pal_get4Click, PalGet4(Planes, Coords(), choose))
TINCTOR_PUT(pal_put8Click, PalPut8(Planes, Coords(), choose))
TINCTOR_PUT(pal_put4Click, PalPut4(Planes, Coords(), choose))
TINCTOR_CUT(img_get8Click, ImgGet8(Planes, Mode(), Coords(), choose))
TINCTOR_CUT(img_get4Click, ImgGet4(Planes, Mode(), Coords(), choose))
TINCTOR_PUT(img_put8Click, ImgPut8(Planes, Mode(), Coords(), choose))
TINCTOR_PUT(img_put4Click, ImgPut4(Planes, Mode(), Coords(), choose))
TINCTOR_CUT(img_get15Click, ImgGet15(Planes, Coords(), choose))
TINCTOR_PUT(img_put15Click, ImgPut15(Planes, Coords(), choose))
TINCTOR_CUT(img_get24Click, ImgGet24(Planes, Coords(), choose))
TINCTOR_PUT(img_put24Click, ImgPut24(Planes, Coords(), choose))

}  // namespace tinctor
