/*
 * Runs the window in which an input is chosen, loaded and positioned. LoadInput prepares a file
 * completely, then swaps its stream into FileInput or MemInput and points CurrentInput at it. The
 * text of Edit_Offset drives the position: typing, jump buttons, arrow keys and block selection
 * all write that text, and GUI_ChangeOffset checks it, calls SetOffset and has the main window
 * redraw. Key handlers share one rule, that a Key set to 0 is consumed.
 */
#include "viewer/ui/input_window/UForm_Input.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/gui/Guard.h"
#include "viewer/core/KeyTables.h"
#include "viewer/core/OffsetText.h"
#include "viewer/core/Render.h"
#include "viewer/core/UShared.h"
#include "viewer/formats/FolderNames.h"
#include "viewer/formats/InputReaders.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/input_window/InputControls.h"
#include "viewer/ui/main_window/UForm_Main.h"
#include "viewer/ui/palette_window/UForm_Palette.h"

namespace tilmo {

TForm_Input* Form_Input = nullptr;
// Does not own the stream: it points at what FileInput or MemInput holds, and must be set anew
// whenever that member is replaced.
plat::TStream* CurrentInput = nullptr;

namespace {
// Display names and slot prefixes, by input kind.
const char* const InputTypeNames[5] = {"file", "ePSXe savestate", "PCSX v1.5 savestate", "PCSX v1.9 savestate",
                                       "pSX savestate"};
// Indexed by input kind like InputTypeNames, so both tables must keep the same order.
const char* const SlotPrefixes[5] = {"", "ePSXe slot ", "PCSX v1.5 slot ", "PCSX v1.9 slot ", "pSX slot "};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Cuts spaces and control characters (code 32 and below) from both ends and keeps those inside: a
// tab, "A B" and a space give "A B". A text of nothing else comes out empty, as b never passes
// below a.
QString TrimControls(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].unicode() <= 32)
        ++a;
    while (b > a && s[b - 1].unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}
}  // namespace

// Builds the controls first, connects their signals next and runs GUI_CreateForm last, because
// that step already uses the preview control and loads the settings.
TForm_Input::TForm_Input(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form_Input"));
    setWindowTitle(QStringLiteral("input source"));
    move(160, 192);
    resize(808, 360);
    setMinimumSize(640, 384);
    QFont f(QStringLiteral("Tahoma"), 8);
    setFont(f);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    top->addWidget(PC);
    TS_Files = new QWidget;
    TS_Files->setObjectName(QStringLiteral("TS_Files"));
    TS_Current = new QWidget;
    TS_Current->setObjectName(QStringLiteral("TS_Current"));
    PC->addTab(TS_Files, QStringLiteral("&1: files"));
    PC->addTab(TS_Current, QStringLiteral("&2: current input"));
    BuildFilesPage();

    auto* page = new QVBoxLayout(TS_Current);
    auto* upper = new QHBoxLayout;
    page->addLayout(upper, 1);
    GBox_Preview = new QGroupBox(QStringLiteral("preview"), TS_Current);
    auto* pv = new QVBoxLayout(GBox_Preview);
    Image_Preview = new TImage(GBox_Preview);
    Image_Preview->setObjectName(QStringLiteral("Image_Preview"));
    Image_Preview->setCursor(Qt::PointingHandCursor);
    Image_Preview->setToolTip(QStringLiteral("click to save"));
    Image_Preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pv->addWidget(Image_Preview);
    upper->addWidget(GBox_Preview, 1);

    GBox_Blocks = new QGroupBox(QStringLiteral("s&avestate block data"), TS_Current);
    GBox_Blocks->setFixedWidth(328);
    auto* bl = new QVBoxLayout(GBox_Blocks);
    LV_Blocks = new QTreeWidget(GBox_Blocks);
    LV_Blocks->setObjectName(QStringLiteral("LV_Blocks"));
    LV_Blocks->setColumnCount(3);
    LV_Blocks->setHeaderLabels({QStringLiteral("name"), QStringLiteral("offset"), QStringLiteral("size")});
    LV_Blocks->setRootIsDecorated(false);
    LV_Blocks->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV_Blocks->header()->setSectionsClickable(false);
    LV_Blocks->setColumnWidth(0, 128);
    LV_Blocks->setColumnWidth(1, 74);
    LV_Blocks->setColumnWidth(2, 74);
    LV_Blocks->setFont(QFont(QStringLiteral("Courier New"), 8));
    LV_Blocks->setEnabled(false);
    bl->addWidget(LV_Blocks);
    upper->addWidget(GBox_Blocks);

    auto* lower = new QHBoxLayout;
    page->addLayout(lower);
    GBox_Source = new QGroupBox(QStringLiteral("&source"), TS_Current);
    auto* sl = new QVBoxLayout(GBox_Source);
    Edit_Type = new QLineEdit(GBox_Source);
    Edit_Type->setObjectName(QStringLiteral("Edit_Type"));
    Edit_Source = new QLineEdit(GBox_Source);
    Edit_Source->setObjectName(QStringLiteral("Edit_Source"));
    for (QLineEdit* e : {Edit_Type, Edit_Source}) {
        e->setReadOnly(true);
        e->setEnabled(false);
        sl->addWidget(e);
    }
    lower->addWidget(GBox_Source, 1);

    GBox_Offset = new QGroupBox(QStringLiteral("&offset"), TS_Current);
    GBox_Offset->setFixedWidth(328);
    auto* ol = new QGridLayout(GBox_Offset);
    Edit_Offset = new QLineEdit(QStringLiteral("0"), GBox_Offset);
    Edit_Offset->setObjectName(QStringLiteral("Edit_Offset"));
    Edit_Offset->setAlignment(Qt::AlignRight);
    RBtn_Window = new QRadioButton(QStringLiteral("&window"), GBox_Offset);
    RBtn_Window->setObjectName(QStringLiteral("RBtn_Window"));
    RBtn_Window->setChecked(true);
    RBtn_Line = new QRadioButton(QStringLiteral("&line"), GBox_Offset);
    RBtn_Line->setObjectName(QStringLiteral("RBtn_Line"));
    Btn_Backward = new QPushButton(QStringLiteral("jump &backward"), GBox_Offset);
    Btn_Backward->setObjectName(QStringLiteral("Btn_Backward"));
    Btn_Forward = new QPushButton(QStringLiteral("jump &forward"), GBox_Offset);
    Btn_Forward->setObjectName(QStringLiteral("Btn_Forward"));
    // Nothing can be jumped to yet; SetOffset enables each button once there is room in its
    // direction.
    Btn_Backward->setEnabled(false);
    Btn_Forward->setEnabled(false);
    ol->addWidget(Edit_Offset, 0, 0, 1, 2);
    ol->addWidget(RBtn_Window, 1, 0);
    ol->addWidget(RBtn_Line, 1, 1);
    ol->addWidget(Btn_Backward, 2, 0);
    ol->addWidget(Btn_Forward, 2, 1);
    lower->addWidget(GBox_Offset);

    DialogSave.Kind = TFileDialog::Save;
    DialogSave.Name = "DialogSave";
    // Labels and patterns alternate, separated by bars; several patterns for one label are joined
    // by semicolons.
    DialogSave.Filter = "PNG files|*.png|BMP files|*.bmp|all files|*.*";
    DialogSave.InitialDir = plat::HomeFolder();
    DialogOpen.Kind = TFileDialog::Open;
    DialogOpen.Name = "DialogOpen";
    DialogOpen.Filter = "all supported files|*.000;*.001;*.002;*.003;*.004;*.bin|ePSXe savestates "
                        "(*.000;*.001;*.002;*.003;*.004)|*.000;*.001;*.002;*.003;*.004|binary files (*.bin)|*.bin|"
                        "all files|*.*";
    DialogOpen.InitialDir = plat::HomeFolder();

    // Connected after the field got its first "0", so that text does not run the handler. Guarded
    // stops exceptions here, as they must not travel through Qt's signal code.
    connect(Edit_Offset, &QLineEdit::textChanged, this, [this] { plat::Guarded([this] { GUI_ChangeOffset(); }); });
    connect(Btn_Backward, &QPushButton::clicked, this,
            [this] { plat::Guarded([this] { GUI_ClickJump(Btn_Backward); }); });
    connect(Btn_Forward, &QPushButton::clicked, this,
            [this] { plat::Guarded([this] { GUI_ClickJump(Btn_Forward); }); });
    connect(LV_Blocks, &QTreeWidget::itemSelectionChanged, this,
            [this] { plat::Guarded([this] { GUI_SelectBlock(); }); });
    Image_Preview->OnClick = [this] { plat::Guarded([this] { GUI_ClickPreview(); }); };
    TS_Files->installEventFilter(this);
    TS_Current->installEventFilter(this);
    // settingPage_ is up while GUI_ShowForm picks the page itself, which keeps GUI_ChangePC for
    // other page changes.
    connect(PC, &QTabWidget::currentChanged, this, [this] {
        if (!settingPage_)
            plat::Guarded([this] { GUI_ChangePC(); });
    });

    plat::Guarded([this] { GUI_CreateForm(); });
}

// The members still exist while this body runs, so the comparison is valid. Without the reset
// CurrentInput would point at a stream that is destroyed right after.
TForm_Input::~TForm_Input()
{
    if (CurrentInput == FileInput.get() || CurrentInput == MemInput.get())
        CurrentInput = nullptr;
}

// BaseTitle is taken before a load can put a game's name into ApplicationTitle. Readers, MemInput
// and the serial table are in place before LoadSettings, so whatever it triggers finds them ready.
void TForm_Input::GUI_CreateForm()
{
    BaseTitle = ApplicationTitle;
    CurPath = PathFieldPath();
    Readers = std::make_unique<TInputReaders>();
    MemInput = std::make_unique<plat::TMemoryStream>();
    FirstShow = true;
    CurrentInput = MemInput.get();
    plat::TBitmap& preview = Image_Preview->Picture();
    preview.SetPixelFormat(plat::PixelFormat::pf24bit);
    preview.SetSize(128, 96);
    LoadSerials(ProgramFolder + "psx_serials.txt", SerialTable);
    LoadSettings();
}

// Empty for a plain file. The upper test keeps the kind inside SlotPrefixes, which has an entry
// for each kind up to itPSX.
QString TForm_Input::SlotName(const std::string& FileName) const
{
    const uint8_t kind = TInputReaders::Detect(FileName);
    if (kind == itFile || kind > itPSX)
        return QString();
    return QString::fromLatin1(SlotPrefixes[kind]) + NameText(Readers->Slot(kind, FileName));
}

// Opens FileName as a savestate or, failing that, as a plain file, and makes it the current input.
// An Offset of -1 asks for the default position that the reader found.
void TForm_Input::LoadInput(const std::string& FileName, int64_t Offset)
{
    // The path stays the bytes it was given; it is decoded only to be shown.
    const std::string& name = FileName;

    // Everything that can fail is prepared first, so that a failure leaves
    // the current input, the fields and the titles as they were.
    TLoadedState loaded;
    if (!TInputReaders::TryLoad(name, loaded)) {
        // Starts from a fresh state, so that nothing the failed attempt may have filled in is
        // carried into the plain-file case.
        loaded = TLoadedState{};
        loaded.Kind = itFile;
        loaded.Stream = plat::TFileStream::OpenRead(name);
        if (!loaded.Stream) {
            ErrorBox(QStringLiteral("cannot open file \"") + NameText(FileName) + QStringLiteral("\""));
            return;
        }
    }
    const uint8_t kind = loaded.Kind;

    QString typeText = QString::fromLatin1(InputTypeNames[kind]);
    if (kind == itEPSXe)
        typeText += QStringLiteral(" - version ") + QString::number(loaded.Version) + QStringLiteral(" - \"") +
                    Q(loaded.ID) + QStringLiteral("\"");

    plat::TBitmap preview;
    // Drawn into a local bitmap; the one on screen is replaced only after the switch.
    TInputReaders::Preview(name, preview);

    const QString fileID = kind == itFile ? QString() : NameText(Readers->GameID(kind, name));
    const QString slot = SlotName(FileName);
    const QString slotSuffix = slot.isEmpty() ? QString() : QStringLiteral(" [") + slot + QStringLiteral("]");
    QString gameName;
    if (kind == itPCSX15)
        gameName = TrimControls(NameText(plat::ChangeFileExt(name, "")));
    else
        gameName = TabField(SerialInfoOf(SerialTable, fileID), 4);
    // A game name "Demo" with the slot text "ePSXe slot 2" gives "Demo [ePSXe slot 2]". Without a
    // game name the bare file name stands alone, with no slot.
    const QString label = !gameName.isEmpty() ? gameName + slotSuffix : NameText(plat::ExtractFileName(name));

    // From here on nothing fails: the new input takes over.
    plat::TStream* stream = loaded.Stream.get();
    // The raw pointer was taken above because the move empties loaded.Stream. The assignment also
    // lets go of the stream held before, which CurrentInput may still point to, so CurrentInput
    // has to be set before anything reads it.
    if (kind == itFile || kind == itPSX)
        FileInput = std::move(loaded.Stream);
    else
        MemInput = std::move(loaded.Stream);
    CurrentInput = stream;
    // Comes after the move, so Adopt must not count on loaded.Stream. Plain files leave the
    // readers as they are.
    if (kind != itFile)
        Readers->Adopt(loaded);
    InputType = kind;

    int64_t offset = Offset != -1 ? Offset : loaded.DefaultOffset;
    LastLoaded = FileName;

    Edit_Source->setEnabled(true);
    Edit_Source->setText(NameText(LastLoaded));
    Edit_Type->setEnabled(true);
    Edit_Type->setText(typeText);

    // Needs the new CurrentInput, whose size limits the offset.
    ApplyLoadedOffset(offset);

    LV_Blocks->setUpdatesEnabled(false);
    {
        // Clearing and filling the list could change its selection, and GUI_SelectBlock would then
        // overwrite the offset just applied with that of a block.
        const QSignalBlocker block(LV_Blocks);
        LV_Blocks->clear();
        for (const auto& row : loaded.BlockRows) {
            auto* item = new QTreeWidgetItem(LV_Blocks, {row[0], row[1], row[2]});
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
        LV_Blocks->clearSelection();
    }
    LV_Blocks->setUpdatesEnabled(true);
    const bool rows = LV_Blocks->topLevelItemCount() > 0;
    LV_Blocks->setEnabled(rows);
    LV_Blocks->setBackgroundRole(rows ? QPalette::Base : QPalette::Window);

    Image_Preview->Picture() = std::move(preview);
    Image_Preview->update();

    GameName = gameName;
    // Built from BaseTitle and not from the present title, so that repeated loads do not pile up
    // names.
    ApplicationTitle = label + QStringLiteral(" - ") + BaseTitle;
    if (Form_Palette)
        Form_Palette->setWindowTitle(label);
    if (Form_Main)
        Form_Main->setWindowTitle(ApplicationTitle + QStringLiteral(" - ") + NameText(LastLoaded));

    if (Form_Main)
        Form_Main->RefreshAll();

    // Left to the end because the box waits for the user; by now the new input is fully in place.
    // It compares the ID stored in the savestate with the one that GameID gave.
    if (kind == itEPSXe && Q(loaded.ID) != fileID)
        WarningBox(QStringLiteral("internal ID \"") + Q(loaded.ID) + QStringLiteral("\" <> file ID \"") + fileID +
                   QStringLiteral("\""));
}

void TForm_Input::ApplyLoadedOffset(int64_t offset)
{
    const int64_t bound = OffsetBound(CurrentInput ? CurrentInput->Size() : 0);
    // Takes in a remembered offset beyond the end of a shorter file, and a negative one, which
    // becomes 0.
    offset = std::clamp<int64_t>(offset, 0, bound);
    const QString text = QString::number(offset);
    // A changed text runs the change handler, which may redraw already;
    // the offset is applied in any case, so the jump buttons follow the new size.
    Edit_Offset->setText(text);
    SetOffset(offset);
}

// Passes LastOffset, so the position survives instead of going back to the default. FileName in
// LoadInput is then a reference to LastLoaded itself, so LastLoaded must not be altered there
// while the name is still needed.
void TForm_Input::Reload() { LoadInput(LastLoaded, LastOffset); }

// Sets the position, the jump buttons and the focus. It neither writes the text field nor redraws;
// callers see to both.
void TForm_Input::SetOffset(int64_t Value)
{
    const int64_t size = CurrentInput ? CurrentInput->Size() : 0;
    CurOffset = Value;
    // The order of the two limits matters. With an input 100 bytes shorter than kVramBytes, 0 is
    // first lowered to -100 and then raised to 0, which is also the result with no input.
    if (CurOffset > size - kVramBytes)
        CurOffset = size - kVramBytes;
    if (CurOffset < 0)
        CurOffset = 0;
    // The focused control is noted before the buttons change, because Qt moves the focus away from
    // a button that gets disabled.
    const bool currentPage = PC->currentWidget() == TS_Current;
    if (currentPage)
        ActiveCtrls[1] = ActiveControl();
    Btn_Backward->setEnabled(CurOffset > 0);
    Btn_Forward->setEnabled(CurOffset < size - kVramBytes);
    // A button that has just reached its end can't hold the focus, so the offset field takes it
    // over.
    if ((ActiveCtrls[1] == Btn_Backward || ActiveCtrls[1] == Btn_Forward) && !ActiveCtrls[1]->isEnabled())
        ActiveCtrls[1] = Edit_Offset;
    // While the other page is in front the focus is left alone, and ActiveCtrls[1] keeps the
    // control for later.
    if (currentPage && ActiveCtrls[1])
        ActiveCtrls[1]->setFocus();
    LastOffset = CurOffset;
}

// Runs on every change of the text, also on those made by code. When it corrects the text, setText
// calls it again at once; that inner call does the work and the outer one just returns.
void TForm_Input::GUI_ChangeOffset()
{
    ColorEditByContent(Edit_Offset);
    const std::optional<int64_t> value = ParseOffsetText(Edit_Offset->text());
    if (!value) {
        // Falls back to the last good offset: with CurOffset at 500, an unreadable text turns into
        // "500", and the inner call finds nothing to change.
        Edit_Offset->setText(QString::number(CurOffset));
        return;
    }
    const int64_t bound = OffsetBound(CurrentInput ? CurrentInput->Size() : 0);
    // The corrected value lies within the bounds, so the inner call can't correct it again and the
    // nesting ends.
    const int64_t n = std::clamp<int64_t>(*value, 0, bound);
    if (n != *value) {
        Edit_Offset->setText(QString::number(n));
        return;
    }
    // Another spelling of the same offset ends here without a redraw.
    if (n != CurOffset) {
        SetOffset(n);
        if (Form_Main)
            Form_Main->RefreshAll();
    }
}

// Writes only the text and leaves limits and redraw to GUI_ChangeOffset. A line step is
// kVramRowBytes, a window step kVramBytes; a result beyond either end is put right there.
void TForm_Input::GUI_ClickJump(QPushButton* sender)
{
    const int64_t step = RBtn_Line->isChecked() ? kVramRowBytes : kVramBytes;
    if (sender == Btn_Backward)
        Edit_Offset->setText(QString::number(CurOffset - step));
    else if (sender == Btn_Forward)
        Edit_Offset->setText(QString::number(CurOffset + step));
    else
        throw plat::Error("Assertion failure (UForm_Input)");
}

void TForm_Input::GUI_SelectBlock()
{
    // The selection is also empty after a deselection, and then the offset stays. Column 1 is the
    // block's offset, which goes through the same checks as typed text.
    const QList<QTreeWidgetItem*> sel = LV_Blocks->selectedItems();
    if (!sel.isEmpty())
        Edit_Offset->setText(sel.front()->text(1));
}

void TForm_Input::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    plat::Guarded([this] { GUI_ShowForm(); });
}

void TForm_Input::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    plat::Guarded([this] { GUI_HideForm(); });
}

// The first show fills the window and picks its page; each show then brings the main window's
// button into line.
void TForm_Input::GUI_ShowForm()
{
    if (FirstShow) {
        FirstShow = false;
        // The folder is listed once: by the field's change handler when the
        // text changes, directly when it already holds CurPath.
        if (!SetPathField(CurPath))
            RefreshFolder();
        // Needs the folder to be listed already, since there are no rows to select before that.
        SelectSavedRows();
        // Defaults apply only where no control has been remembered yet. A disabled file list can't
        // take the focus, so the path field stands in.
        if (!ActiveCtrls[0])
            ActiveCtrls[0] = LV_Files->isEnabled() ? static_cast<QWidget*>(LV_Files) : Edit_Path;
        if (!ActiveCtrls[1])
            ActiveCtrls[1] = PC;
        // Any value other than 1 opens the files page, so a stray setting can't name a page that
        // does not exist.
        const int page = LastPage == 1 ? 1 : 0;
        settingPage_ = true;
        PC->setCurrentIndex(page);
        settingPage_ = false;
        // Called directly, as settingPage_ held back the page-change handler. It also covers the
        // case where the index did not change and Qt sent no signal.
        FocusPage(page);
    }
    if (Form_Main && Form_Main->Btn_InputSource && !Form_Main->Btn_InputSource->isChecked()) {
        // The button only mirrors the window here; with its signals on, handlers tied to it could
        // act on the window again.
        const QSignalBlocker block(Form_Main->Btn_InputSource);
        Form_Main->Btn_InputSource->setChecked(true);
    }
}

void TForm_Input::GUI_HideForm()
{
    // The counterpart of the show case, so the button also follows when the window is hidden by
    // other means.
    if (Form_Main && Form_Main->Btn_InputSource && Form_Main->Btn_InputSource->isChecked()) {
        const QSignalBlocker block(Form_Main->Btn_InputSource);
        Form_Main->Btn_InputSource->setChecked(false);
    }
}

// The first matching rule wins, and the order counts: the main window's offset keys are taken out
// before the rules for single controls. A key that matches none keeps its code.
void TForm_Input::GUI_KeyDownForm(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    QWidget* focus = focusWidget();
    // Closes the main window instead of just this one.
    if (Key == vk::F4 && Shift.testFlag(Qt::AltModifier)) {
        Key = 0;
        if (Form_Main)
            Form_Main->close();
        return;
    }
    // The offset keys of the main window, except where the focused control
    // uses them itself: a list pages, the path field types + and -.
    const bool list = qobject_cast<QAbstractItemView*>(focus) != nullptr;
    const bool pathField = focus && focus->objectName() == QLatin1String("Edit_Path");
    if (((Key == vk::Prior || Key == vk::Next) && !list) || ((Key == vk::Add || Key == vk::Subtract) && !pathField)) {
        if (Form_Main)
            Form_Main->GUI_KeyDownForm(Sender, Key, Shift);
        // Cleared whatever the main window did with the key, and also when there is none, so the
        // focused control does not act on it too.
        Key = 0;
        return;
    }
    if (focus == Edit_Offset && (Key == vk::Up || Key == vk::Down)) {
        // Counts from CurOffset, not from the text: at 100, Up writes 101 and Down 99. The change
        // handler then checks the value.
        Edit_Offset->setText(QString::number(CurOffset + (Key == vk::Up ? 1 : -1)));
        // Has to follow setText, which drops the selection.
        Edit_Offset->selectAll();
        Key = 0;
        return;
    }
    if (focus == LV_Slots)
        KeyDownSlots(Key);
}

void TForm_Input::KeyDownSlots(int& Key)
{
    switch (Key) {
    case vk::Return:
        OpenSlot();
        Key = 0;
        return;
    case vk::Left:
        LV_Files->setFocus();
        Key = 0;
        return;
    // Not consumed but exchanged: the caller gets the code for Page Down in place of Right.
    case vk::Right: Key = vk::Next; return;
    case vk::Up:
    case vk::Down: break;
    default: return;
    }
    // Up on the first slot and Down on the last move to the neighbouring
    // row of LV_Files, and on into its slots when it has any.
    const bool up = Key == vk::Up;
    const int slot = LV_Slots->ItemIndex();
    const int file = LV_Files->ItemIndex();
    // With five slots, Up goes on only from slot 0 and Down only from slot 4. Elsewhere Key stays
    // as it is, and the list moves its own selection.
    if (file < 0 || slot != (up ? 0 : LV_Slots->topLevelItemCount() - 1))
        return;
    // There is no neighbour above the first file or below the last.
    if (up ? file == 0 : file == LV_Files->topLevelItemCount() - 1)
        return;
    LV_Files->FocusRow(LV_Files->topLevelItem(up ? file - 1 : file + 1));
    // Looked at only after the file row has changed, because LV_Slots should by then show the new
    // file's slots.
    if (LV_Slots->isEnabled()) {
        // Going up enters at the last slot and going down at the first, so the movement runs on as
        // through one long list.
        LV_Slots->FocusRow(LV_Slots->topLevelItem(up ? LV_Slots->topLevelItemCount() - 1 : 0));
        LV_Slots->setFocus();
    } else {
        LV_Files->setFocus();
    }
    // Otherwise the key would move the selection one row further.
    Key = 0;
}

void TForm_Input::GUI_KeyPressOffset(QObject* /*Sender*/, QChar& Key)
{
    // The null character replaces the sign, which keeps it out of the offset text.
    if (Key == QLatin1Char('+') || Key == QLatin1Char('-'))
        Key = QChar();
}

}  // namespace tilmo
