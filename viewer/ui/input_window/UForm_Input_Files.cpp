// The files page of the input-source window: the path field, the folder
// list with one row per game and the slot list with its previews.
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/gui/Guard.h"
#include "viewer/core/KeyTables.h"
#include "viewer/formats/DetectType.h"
#include "viewer/formats/FolderNames.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/input_window/InputControls.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"

namespace tilmo {

namespace {
// Row data of LV_Files and LV_Slots. The names and paths of rows are kept
// as the bytes the system gave; the captions only show them.
constexpr int ImageRole = Qt::UserRole;
// For a game row this is its index in StateItems, which ShowSlots looks up. It holds only for the
// listing that created the row, since RefreshFolder fills StateItems anew.
constexpr int ItemRole = Qt::UserRole + 1;
constexpr int BytesRole = Qt::UserRole + 2;  // folder and file rows: the name; slot rows: the full path

// Rows of LV_Files hold a TFileImage value here, rows of LV_Slots the index of their picture in
// ImageList_Slots.
int ImageOf(const QTreeWidgetItem* item) { return item->data(0, ImageRole).toInt(); }
// A row without BytesRole yields an empty string, because an unset QVariant converts to an empty
// byte array. FindName relies on this to tell such rows apart.
std::string BytesOf(const QTreeWidgetItem* item) { return item->data(0, BytesRole).toByteArray().toStdString(); }

QIcon ConsoleIcon()
{
    QPixmap pm(16, 16);
    // The content of a new QPixmap is undefined until it is filled, so this must come before any
    // drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(192, 192, 200));
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 8), 2, 2);
    p.setBrush(QColor(48, 48, 160));
    p.drawEllipse(QRectF(3.5, 7, 3, 3));
    p.setBrush(QColor(160, 48, 48));
    p.drawEllipse(QRectF(9.5, 7, 3, 3));
    return QIcon(pm);
}

// The first row whose caption equals caption, case ignored; with an image,
// only rows of that picture.
QTreeWidgetItem* FindRow(QTreeWidget* list, const QString& caption, int image = -1)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        // The default image of -1 switches the picture test off, so rows of every kind are
        // compared by caption alone.
        if ((image < 0 || ImageOf(row) == image) && row->text(0).compare(caption, Qt::CaseInsensitive) == 0)
            return row;
    }
    return nullptr;
}

// The first row whose name equals name without regard to case.
QTreeWidgetItem* FindName(TListView* list, const std::string& name)
{
    const QString key = NameKey(name);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        const std::string bytes = BytesOf(row);
        // A row that carries no bytes has nothing but its caption to compare, so that is
        // case-folded instead of going through NameKey.
        if ((bytes.empty() ? row->text(0).toCaseFolded() : NameKey(bytes)) == key)
            return row;
    }
    return nullptr;
}

// Settings shared by both lists of the page. They start disabled and in the window colour, the
// same state that RefreshListState gives a list without rows.
void SetupList(TListView* list)
{
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    // Lets Qt measure one row and use its height for the whole list, which holds because the rows
    // of a list share one icon size.
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsClickable(false);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(false);
    list->setEnabled(false);
    list->setBackgroundRole(QPalette::Window);
}
}  // namespace

void RefreshListState(TListView* List)
{
    const bool rows = List->topLevelItemCount() > 0;
    List->setEnabled(rows);
    List->setBackgroundRole(rows ? QPalette::Base : QPalette::Window);
    if (rows) {
        QTreeWidgetItem* first = List->topLevelItem(0);
        // In single selection mode this also selects the row and so emits selectionChanged. For
        // LV_Files that is what fills the slot list for the first row of a new listing.
        List->setCurrentItem(first);
        first->setSelected(true);
    }
}

QWidget* FindChildByName(const QString& Name, QWidget* Parent)
{
    if (Name.isEmpty() || !Parent)
        return nullptr;
    // Each child is tested before its own children, and its whole subtree is searched before the
    // next sibling, so the first match in that order wins when names repeat.
    for (QObject* o : Parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Child dialogs and other top-level windows have this widget as parent but are not
        // controls of it.
        if (!w || w->isWindow())
            continue;
        // Graphic controls: neither found nor searched.
        if (qobject_cast<QLabel*>(w) || qobject_cast<QToolButton*>(w) || qobject_cast<QSplitterHandle*>(w) ||
            dynamic_cast<TImage*>(w))
            continue;
        const QString n = w->objectName();
        // A splitter or an internal Qt widget cannot be the result, but the search still goes down
        // into it. The lists lie inside Splitter and the pages inside the internal stack of the
        // tab widget, so skipping these outright would lose them.
        const bool matchable = !qobject_cast<QSplitter*>(w) && !n.startsWith(QLatin1String("qt_"));
        if (matchable && n == Name)
            return w;
        if (QWidget* found = FindChildByName(Name, w))
            return found;
    }
    return nullptr;
}

// Builds the path row and the two lists inside TS_Files, which must exist already. The handlers
// are connected last, so nothing done while building reaches them, and the folder is not listed
// here.
void TForm_Input::BuildFilesPage()
{
    auto* page = new QVBoxLayout(TS_Files);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    Panel_FilesPath = new QWidget(TS_Files);
    Panel_FilesPath->setObjectName(QStringLiteral("Panel_FilesPath"));
    Panel_FilesPath->setFixedHeight(25);
    auto* top = new QHBoxLayout(Panel_FilesPath);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(2);
    Panel_Path = new QFrame(Panel_FilesPath);
    Panel_Path->setObjectName(QStringLiteral("Panel_Path"));
    Panel_Path->setFrameShape(QFrame::Box);
    Panel_Path->setAutoFillBackground(true);
    Panel_Path->setBackgroundRole(QPalette::Base);
    auto* pathBox = new QHBoxLayout(Panel_Path);
    pathBox->setContentsMargins(1, 1, 1, 1);
    Edit_Path = new TKeyEdit(Panel_Path);
    Edit_Path->setObjectName(QStringLiteral("Edit_Path"));
    Edit_Path->setFrame(false);
    // The bytes and their shown text are recorded as a pair before the field is set, so that
    // PathFieldPath returns the exact bytes of the home folder and not a conversion of the text.
    pathBytes_ = plat::HomeFolder();
    pathText_ = NameText(pathBytes_);
    Edit_Path->setText(pathText_);
    pathBox->addWidget(Edit_Path);
    top->addWidget(Panel_Path, 1);
    Btn_BrowsePath = new QToolButton(Panel_FilesPath);
    Btn_BrowsePath->setObjectName(QStringLiteral("Btn_BrowsePath"));
    Btn_BrowsePath->setText(QStringLiteral("..."));
    Btn_BrowsePath->setToolTip(QStringLiteral("browse"));
    Btn_BrowsePath->setAutoRaise(true);
    Btn_BrowsePath->setFixedSize(24, 21);
    Btn_BrowsePath->setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus
    top->addWidget(Btn_BrowsePath);
    page->addWidget(Panel_FilesPath);

    Panel_FilesBottom = new QWidget(TS_Files);
    Panel_FilesBottom->setObjectName(QStringLiteral("Panel_FilesBottom"));
    auto* bottom = new QHBoxLayout(Panel_FilesBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Horizontal, Panel_FilesBottom);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(4);
    Splitter->setOpaqueResize(true);
    Splitter->setChildrenCollapsible(false);
    bottom->addWidget(Splitter);
    page->addWidget(Panel_FilesBottom, 1);

    LV_Files = new TListView(Splitter);
    LV_Files->setObjectName(QStringLiteral("LV_Files"));
    SetupList(LV_Files);
    LV_Files->setColumnCount(7);
    LV_Files->setHeaderLabels({QStringLiteral("file"), QStringLiteral("name"), QStringLiteral("disk"),
                               QStringLiteral("region"), QStringLiteral("CD"), QStringLiteral("size"),
                               QStringLiteral("notes")});
    const int widths[7] = {96, 160, 48, 64, 48, 40, 104};
    for (int c = 0; c < 7; ++c)
        LV_Files->setColumnWidth(c, widths[c]);
    // The header of region, CD and size is aligned to the right; RefreshFolder aligns the same
    // columns of game rows, so both places must change together.
    for (int c : {3, 4, 5})
        LV_Files->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    LV_Files->setIconSize(QSize(16, 16));

    LV_Slots = new TListView(Splitter);
    LV_Slots->setObjectName(QStringLiteral("LV_Slots"));
    SetupList(LV_Slots);
    LV_Slots->setColumnCount(2);  // the second, hidden, holds the state's full path
    LV_Slots->setHeaderLabels({QStringLiteral("slot"), QString()});
    LV_Slots->setColumnHidden(1, true);
    LV_Slots->setColumnWidth(0, 192);
    LV_Slots->setIconSize(QSize(128, 96));
    LV_Slots->setMinimumWidth(192);
    Splitter->addWidget(LV_Files);
    Splitter->addWidget(LV_Slots);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    // 808 less 216 for the slots and 4 for the handle leaves 588 for the files. On resizing, the
    // stretch factors give the change to the files list.
    Splitter->setSizes({808 - 216 - 4, 216});

    QStyle* st = style();
    // RefreshFolder indexes this array with the Image value of a row, so the order must follow
    // TFileImage.
    ImageList_Files = {st->standardIcon(QStyle::SP_DirClosedIcon), st->standardIcon(QStyle::SP_DirOpenIcon),
                       st->standardIcon(QStyle::SP_FileIcon), ConsoleIcon()};

    connect(Edit_Path, &QLineEdit::textChanged, this, [this] { plat::Guarded([this] { GUI_ChangedPath(); }); });
    // The key is passed by reference, so the handler can consume it by setting 0 or replace it
    // with another key before the control acts on it.
    Edit_Path->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { GUI_KeyDownPath(key, shift); };
    connect(Btn_BrowsePath, &QToolButton::clicked, this, [this] { plat::Guarded([this] { GUI_ClickBrowse(); }); });
    LV_Files->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { GUI_KeyDownFiles(key, shift); };
    LV_Files->OnDblClick = [this] { GUI_DblClickFiles(); };
    LV_Slots->OnDblClick = [this] { GUI_DblClickSlots(); };
    connect(LV_Files->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // While RefreshFolder swaps the rows, a selection event could concern items that
                // are going away.
                if (fillingFiles_)
                    return;
                plat::Guarded([&] {
                    // Deselected rows go first. On a move from one game to another the first call
                    // empties LV_Slots and the second fills it; the other way round, the list
                    // would end up empty. The indexes come one per column, so the test for column
                    // 0 makes one call per row.
                    for (const QModelIndex& i : deselected.indexes())
                        if (i.column() == 0)
                            GUI_SelectFile(LV_Files->itemFromIndex(i), false);
                    for (const QModelIndex& i : selected.indexes())
                        if (i.column() == 0)
                            GUI_SelectFile(LV_Files->itemFromIndex(i), true);
                });
            });
}

void TForm_Input::GUI_ChangedPath()
{
    ColorEditByContent(Edit_Path);
    // There are no drive letters to complete here: every text, one letter
    // included, is listed as the path it names.
    RefreshFolder();
}

void TForm_Input::RefreshFolder()
{
    // CurPath is derived from the field each time, so the field is the one source of the listed
    // folder. ChangeDir and OpenFocusedRow append names directly to CurPath and count on its
    // closing slash.
    CurPath = FolderOfPathText(PathFieldPath());
    // Replaces Dirs, Files and StateItems together with the rows, so the Item index of each row
    // matches the StateItems of the same call.
    const std::vector<TFileRow> rows = ListStateFolder(CurPath, *Readers, SerialTable, Dirs, Files, StateItems);

    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const TFileRow& r : rows) {
        QStringList texts{r.Caption};
        texts += r.SubItems;
        auto* item = new QTreeWidgetItem(texts);
        // The index is not range-checked: a new TFileImage value needs its icon in ImageList_Files
        // first.
        item->setIcon(0, ImageList_Files[static_cast<size_t>(r.Image)]);
        item->setData(0, ImageRole, r.Image);
        item->setData(0, ItemRole, r.Item);
        if (!r.Name.empty())
            item->setData(0, BytesRole, QByteArray::fromStdString(r.Name));
        if (r.Image == fiGame)  // only game rows fill the right-aligned columns
            for (int c : {3, 4, 5})
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    fillingFiles_ = true;
    LV_Files->setUpdatesEnabled(false);
    // On a failure both switches must be put back before the exception goes on, or the list would
    // stay frozen and ignore selections from then on.
    try {
        LV_Files->clear();
        LV_Files->addTopLevelItems(items);
    } catch (...) {
        fillingFiles_ = false;
        LV_Files->setUpdatesEnabled(true);
        throw;
    }
    fillingFiles_ = false;
    LV_Files->setUpdatesEnabled(true);
    // This must follow the reset of fillingFiles_: selecting the first row has to reach ShowSlots,
    // so that the slot list follows the new folder. With no rows nothing is selected, which is why
    // the empty case calls ShowSlots itself.
    RefreshListState(LV_Files);
    // The slots of the previous listing name files of another folder.
    if (rows.empty())
        ShowSlots(nullptr, false);
}

// Enter in the path field opens the folder dialog. The listing needs no key, since it follows each
// change of the text.
void TForm_Input::GUI_KeyDownPath(int& Key, Qt::KeyboardModifiers /*Shift*/)
{
    if (Key == vk::Return) {
        Btn_BrowsePath->click();
        Key = 0;
    }
}

void TForm_Input::GUI_ClickBrowse()
{
    // The dialog gets the middle of the button in screen coordinates; for the 24 by 21 button that
    // is the point (12, 10) inside it.
    const QPoint centre = Btn_BrowsePath->mapToGlobal(
        QPoint(Btn_BrowsePath->width() / 2, Btn_BrowsePath->height() / 2));
    std::string path;
    const bool chosen = BrowseForFolder(QString(), path, centre);
    // Done before the result is looked at, so the window becomes active again after a cancelled
    // dialog too.
    activateWindow();
    if (!chosen)
        return;
    SetPathField(FolderOfPathText(path));
    Edit_Path->selectAll();
}

bool TForm_Input::SetPathField(const std::string& path)
{
    const QString text = NameText(path);
    // Both comparisons need the old state and must come before the two assignments, because
    // PathFieldPath reads pathBytes_ and pathText_.
    const bool sameText = Edit_Path->text() == text;
    const bool sameBytes = PathFieldPath() == path;
    // The pair is stored before setText, which calls GUI_ChangedPath at once. RefreshFolder then
    // asks PathFieldPath, which must already find the new bytes; otherwise a name that is not
    // valid UTF-8 would be listed from its converted text.
    pathBytes_ = path;
    pathText_ = text;
    if (!sameText) {
        Edit_Path->setText(text);  // lists through the change handler
        return true;
    }
    if (sameBytes)
        return false;
    // Another path that shows as the same text: no change of the text, but
    // another folder.
    GUI_ChangedPath();
    return true;
}

std::string TForm_Input::PathFieldPath() const
{
    const QString text = Edit_Path->text();
    // Typing a character and deleting it again brings the stored bytes back, since only the
    // present text counts. Any other text is taken as typed, in UTF-8.
    return text == pathText_ ? pathBytes_ : text.toStdString();
}

void TForm_Input::SelectSavedRows()
{
    // A folder may bear the serial of a game listed beside it. Only a game
    // row fills the slot list, so a saved slot means the game row; without
    // one the first row of the caption, the folder's, is meant.
    QTreeWidgetItem* row = nullptr;
    // LastSlot was saved empty if no slot was in use, so it tells here whether a game row has to
    // be found.
    if (!LastFile.isEmpty() && !LastSlot.isEmpty())
        row = FindRow(LV_Files, LastFile, fiGame);
    if (!row && !LastFile.isEmpty())
        row = FindRow(LV_Files, LastFile);
    // Selecting the row refills LV_Slots through the selection handler, so the saved slot can be
    // looked up only after this. The row is null if no caption matched.
    LV_Files->FocusRow(row);
    if (!LastSlot.isEmpty())
        LV_Slots->FocusRow(FindRow(LV_Slots, LastSlot));
}

void TForm_Input::ChangeDir(const std::string& Name)
{
    if (Name == ".")
        return;
    if (Name == "..") {
        // Cuts the closing slash, so that rfind meets the one before the last folder name. From
        // "/home/user/states/" this gives "/home/user/states" with the slash at 10, so left is
        // "states" and the new path "/home/user/". For "/" or an empty CurPath nothing remains and
        // no slash is found.
        const std::string up = CurPath.substr(0, CurPath.empty() ? 0 : CurPath.size() - 1);
        const size_t slash = up.rfind('/');
        if (slash == std::string::npos)
            return;  // the root folder
        const std::string left = up.substr(slash + 1);
        SetPathField(up.substr(0, slash + 1));
        // SetPathField has listed the parent folder by now, so the folder just left can be found
        // among the new rows and focused.
        LV_Files->FocusRow(FindName(LV_Files, left));
        return;
    }
    // The slash at the end keeps CurPath in the form that the next append and the step upwards
    // expect.
    SetPathField(CurPath + Name + '/');
}

void TForm_Input::OpenFocusedRow()
{
    QTreeWidgetItem* item = LV_Files->currentItem();
    // The current row can be unselected, and then Enter or a double click must not act on it.
    if (!item || !item->isSelected())
        return;
    switch (ImageOf(item)) {
    // Entering a folder rebuilds LV_Files and destroys item. BytesOf returns a copy, so the name
    // outlives the row; item must not be used after this call.
    case fiFolder: ChangeDir(BytesOf(item)); break;
    case fiParent: ChangeDir(".."); break;
    case fiFile: LoadInput(CurPath + BytesOf(item), -1); break;
    case fiGame: OpenSlot(); break;
    default: throw plat::Error("Assertion failure (UForm_Input)");
    }
}

// Loads the selected slot. A game without listed slots leaves LV_Slots disabled, and the call then
// does nothing.
void TForm_Input::OpenSlot()
{
    if (!LV_Slots->isEnabled())
        return;
    QTreeWidgetItem* item = LV_Slots->currentItem();
    // Slot rows store the full path, so CurPath is not put in front as it is for file rows.
    if (item && item->isSelected())
        LoadInput(BytesOf(item), -1);
}

void TForm_Input::GUI_DblClickFiles() { OpenFocusedRow(); }
void TForm_Input::GUI_DblClickSlots() { OpenSlot(); }

void TForm_Input::GUI_KeyDownFiles(int& Key, Qt::KeyboardModifiers /*Shift*/)
{
    switch (Key) {
    case vk::Back:
        ChangeDir("..");
        Key = 0;
        break;
    case vk::Return:
        OpenFocusedRow();
        Key = 0;
        break;
    // The key is replaced, not consumed: the list goes on to handle it as Page Up.
    case vk::Left: Key = vk::Prior; break;
    case vk::Right:
        // A disabled list cannot take the focus. The key is consumed in either case, so Right does
        // not scroll the files list.
        if (LV_Slots->isEnabled())
            LV_Slots->setFocus();
        Key = 0;
        break;
    default: break;
    }
}

void TForm_Input::GUI_SelectFile(QTreeWidgetItem* Item, bool Selected) { ShowSlots(Item, Selected); }

// Empties the slot list first and fills it again only for a selected game row. Folders, files, a
// null item and a deselection therefore all leave it empty and disabled.
void TForm_Input::ShowSlots(QTreeWidgetItem* Item, bool Selected)
{
    // One bitmap serves all slots in turn. Its size equals the icon size of LV_Slots, so the
    // previews are shown unscaled.
    plat::TBitmap work;
    work.SetPixelFormat(plat::PixelFormat::pf24bit);
    work.SetSize(128, 96);
    LV_Slots->setUpdatesEnabled(false);
    // Runs after success and after a failure, so that updates are never left off and the enabled
    // state fits whatever rows were added.
    auto finish = [this] {
        LV_Slots->setUpdatesEnabled(true);
        RefreshListState(LV_Slots);
    };
    try {
        LV_Slots->clear();
        ImageList_Slots.clear();
        if (Selected && Item && ImageOf(Item) == fiGame) {
            const int index = Item->data(0, ItemRole).toInt();
            // An index outside the present listing gives no slots instead of reading past the end.
            if (index >= 0 && static_cast<size_t>(index) < StateItems.size()) {
                const TSavestateItem& game = StateItems[static_cast<size_t>(index)].second;
                for (const TSlotRow& slot : SlotRowsOf(CurPath, StateItems, game)) {
                    DrawPreview(slot.Path, work);
                    // The copy separates the picture from work, which the next slot draws over.
                    ImageList_Slots.push_back(work.ToQImage().copy());
                    // Passing the list as parent appends the row at once, so the rows keep the
                    // order of SlotRowsOf.
                    auto* row = new QTreeWidgetItem(LV_Slots, {slot.Caption, NameText(slot.Path)});
                    row->setIcon(0, QIcon(QPixmap::fromImage(ImageList_Slots.back())));
                    // The picture has just been appended, so its index is the size less one: 0 for
                    // the first slot, 1 for the second.
                    row->setData(0, ImageRole, static_cast<int>(ImageList_Slots.size()) - 1);
                    row->setData(0, BytesRole, QByteArray::fromStdString(slot.Path));
                }
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

QWidget* TForm_Input::ActiveControl() const
{
    // A window keeps its focusWidget while it is inactive, so this works when another window has
    // the keyboard focus.
    QWidget* w = focusWidget();
    // The tab bar is an internal part of PC that FindChildByName does not match. Reporting PC
    // itself gives a name that can be saved and found again.
    if (w && w == PC->tabBar())
        return PC;
    return w;
}

void TForm_Input::GUI_ChangingPC(int Page)
{
    // Page must be 0 or 1, the two places of ActiveCtrls.
    ActiveCtrls[static_cast<size_t>(Page)] = ActiveControl();
    if (Page == 0) {
        // Without a selection selectionStart gives -1, so the cursor position is kept instead,
        // with a length of 0.
        PathSelStart = Edit_Path->hasSelectedText() ? Edit_Path->selectionStart() : Edit_Path->cursorPosition();
        PathSelLength = static_cast<int>(Edit_Path->selectedText().size());
    }
}

void TForm_Input::GUI_ChangePC()
{
    // Before any page is current the index is -1, which counts as the files page.
    const int page = PC->currentIndex() == 1 ? 1 : 0;
    FocusPage(page);
    if (page == 0) {
        // Setting the cursor also drops a selection, so the marked part is restored afterwards:
        // start 3 and length 4 mark characters 3 to 6 and leave the cursor at 7.
        Edit_Path->setCursorPosition(PathSelStart);
        if (PathSelLength > 0)
            Edit_Path->setSelection(PathSelStart, PathSelLength);
    }
}

void TForm_Input::FocusPage(int page)
{
    // A reference, so a control dropped or chosen below is also stored in ActiveCtrls for the next
    // time.
    QWidget*& remembered = ActiveCtrls[static_cast<size_t>(page)];
    // isVisibleTo ignores whether the window itself is shown, so the remembered control survives a
    // call made while the window is hidden. LV_Files fails the test when its folder has no rows.
    if (remembered && !(remembered->isEnabled() && remembered->isVisibleTo(this)))
        remembered = nullptr;
    if (!remembered)
        remembered = page == 0 ? (LV_Files->isEnabled() ? static_cast<QWidget*>(LV_Files) : Edit_Path)
                               : static_cast<QWidget*>(PC);
    remembered->setFocus();
}

// Watches the two pages for the moment one is hidden. Hiding the whole window also sends Hide to
// the page, but isHidden is true only for a page hidden itself, so closing the window does not
// count as a page change. Page changes made by the program are left out through settingPage_. The
// event is always passed on.
bool TForm_Input::eventFilter(QObject* watched, QEvent* event)
{
    // A page is hidden by the page control before the focus leaves it: the
    // last moment at which its focused control and the path's selection
    // are still there.
    if (event->type() == QEvent::Hide && !settingPage_ && (watched == TS_Files || watched == TS_Current) &&
        static_cast<QWidget*>(watched)->isHidden())
        plat::Guarded([&] { GUI_ChangingPC(watched == TS_Files ? 0 : 1); });
    return QWidget::eventFilter(watched, event);
}

void TForm_Input::GUI_ClickPreview()
{
    if (Form_Main)
        Form_Main->SaveImage(Image_Preview, DialogSave);
}

}  // namespace tilmo
