#pragma once
// The listing of a folder for the input-source window: its folders, its
// files, and the save states among them, grouped by game serial. Plain
// data, so that the rows of the window's lists can be built and tested
// without widgets.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include "viewer/core/SerialList.h"

namespace tilmo {

class TInputReaders;

// One detected save-state file of the listed folder.
struct TSavestateItem {
    QString Disk;
    QString CD;
    QString FileName;  // bare name in the listed folder
    uint8_t StateType = 0;  // 1..4
    QString Notes;
    QString Region;
    QString Serial;  // the reader's game ID, or FileName when that is empty
    QString GameSize;
    QString SlotCaption;  // kind prefix + the reader's slot
    QString Title;
};

// Makes the item of the file fileName of curPath (which ends in "/"), of
// the given kind, using the readers for its serial and slot and the serial
// table for the game's fields. Raises plat::Error ("Assertion failure") for
// a kind other than 1..4.
TSavestateItem MakeSavestateItem(const QString& curPath, const QString& fileName, uint8_t stateType,
                                 const TInputReaders& readers, const TSerialTable& serials);

// Pairs of (bare file name, item), in ascending order of the file names.
using TStateItems = std::vector<std::pair<QString, TSavestateItem>>;

// Ascending, without regard to case (the locale's collation); names that
// differ only in case keep a fixed order.
void SortNames(QStringList& names);
bool NameLess(const QString& a, const QString& b);

// Replaces dirs and files with the folder names and file names of path
// (which ends in "/"), each sorted by SortNames. Entries whose names begin
// with "." are hidden and left out, except "..", which is listed as a
// folder everywhere but in the root folder. A folder that cannot be read
// leaves both lists empty, in silence.
void ListFolder(const QString& path, QStringList& dirs, QStringList& files);

// The listed folder of a path field's text: the text with "/" appended
// unless it already ends in one (an empty text gives the root folder).
QString FolderOfPathText(const QString& text);

// Pictures of the rows of the file list.
enum TFileImage : int { fiFolder = 0, fiParent = 1, fiFile = 2, fiGame = 3 };

// One row of the file list.
struct TFileRow {
    QString Caption;
    int Image = fiFile;
    // Game rows: Title, Disk, Region, CD, GameSize, Notes.
    QStringList SubItems;
    // Game rows: index in the state items of the first state of the serial.
    int Item = -1;
};

// Lists curPath (ending in "/"): fills dirs and files, replaces items with
// the detected states (whose names leave files, together with an ePSXe
// state's ".pic" preview file) and returns the rows of the file list:
// folders, one row per game serial, then the remaining files. A serial
// whose caption (case ignored) is already a row, a folder's included, gets
// no row of its own. Never raises for damaged files.
std::vector<TFileRow> ListStateFolder(const QString& curPath, const TInputReaders& readers,
                                      const TSerialTable& serials, QStringList& dirs, QStringList& files,
                                      TStateItems& items);

// One row of the slot list.
struct TSlotRow {
    QString Caption;  // the state's SlotCaption
    QString Path;     // full path of the state file
};

// The slots of a game: the items whose Serial equals serial exactly (case
// included), sorted by caption with the locale's case-sensitive comparison
// (equal captions keep the order of the items).
std::vector<TSlotRow> SlotRowsOf(const QString& curPath, const TStateItems& items, const QString& serial);

}  // namespace tilmo
