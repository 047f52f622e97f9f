#pragma once
// The listing of a folder for the input-source window: its folders, its
// files, and the save states among them, grouped by game serial. Plain
// data, so that the rows of the window's lists can be built and tested
// without widgets. Names and paths are the bytes the system gave; texts
// (captions, serials) are made from them only to be shown.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "viewer/core/SerialList.h"

namespace tilmo {

class TInputReaders;

// One detected save-state file of the listed folder.
struct TSavestateItem {
    QString Disk;
    QString CD;
    std::string FileName;   // bare name in the listed folder
    uint8_t StateType = 0;  // 1..4
    QString Notes;
    QString Region;
    QString Serial;  // the reader's game ID, or FileName when that is empty, as shown
    QString GameSize;
    QString SlotCaption;  // kind prefix + the reader's slot
    QString Title;
    // NameKey of the serial's bytes: the states of one game, whatever the
    // case of their serials, share it.
    QString SerialKey;
};

// Makes the item of the file fileName of curPath (which ends in "/"), of
// the given kind, using the readers for its serial and slot and the serial
// table for the game's fields. Raises plat::Error ("Assertion failure") for
// a kind other than 1..4.
TSavestateItem MakeSavestateItem(const std::string& curPath, const std::string& fileName, uint8_t stateType,
                                 const TInputReaders& readers, const TSerialTable& serials);

// Pairs of (bare file name, item), in ascending order of the file names.
using TStateItems = std::vector<std::pair<std::string, TSavestateItem>>;

// Replaces dirs and files with the folder names and file names of path
// (which ends in "/"), each sorted by SortNames. Entries whose names begin
// with "." are hidden and left out, except "..", which is listed first as a
// folder everywhere but in the root folder. A folder that cannot be read
// leaves both lists empty, in silence.
void ListFolder(const std::string& path, std::vector<std::string>& dirs, std::vector<std::string>& files);

// The listed folder of a path field's path: the path with "/" appended
// unless it already ends in one (an empty path gives the root folder).
std::string FolderOfPathText(const std::string& path);

// Pictures of the rows of the file list.
enum TFileImage : int { fiFolder = 0, fiParent = 1, fiFile = 2, fiGame = 3 };

// One row of the file list.
struct TFileRow {
    QString Caption;
    // Folder and file rows: the entry's name as the system gave it.
    std::string Name;
    int Image = fiFile;
    // Game rows: Title, Disk, Region, CD, GameSize, Notes.
    QStringList SubItems;
    // Game rows: index in the state items of the first state of the serial.
    int Item = -1;
};

// Lists curPath (ending in "/"): fills dirs and files, replaces items with
// the detected states (whose names leave files, together with an ePSXe
// state's picture file as ePSXe_PictureName decides it) and returns the
// rows of the file list: folders, one row per game serial, then the
// remaining files. A serial whose key is already a game row's gets no row
// of its own; a game row takes the spelling of its first state. A folder
// whose name equals a serial (NameKey) hides nothing: both rows are listed.
// Never raises for damaged files.
std::vector<TFileRow> ListStateFolder(const std::string& curPath, const TInputReaders& readers,
                                      const TSerialTable& serials, std::vector<std::string>& dirs,
                                      std::vector<std::string>& files, TStateItems& items);

// One row of the slot list.
struct TSlotRow {
    QString Caption;   // the state's SlotCaption
    std::string Path;  // full path of the state file
};

// The slots of the game of item game: the items whose SerialKey is its own
// (serials equal without regard to case), sorted by caption with the
// locale's case-sensitive comparison (equal captions keep the order of the
// items).
std::vector<TSlotRow> SlotRowsOf(const std::string& curPath, const TStateItems& items, const TSavestateItem& game);

}  // namespace tilmo
