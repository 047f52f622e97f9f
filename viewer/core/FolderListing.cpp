#include "viewer/core/FolderListing.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>
#include <unordered_set>

#include "platform/Error.h"
#include "viewer/formats/DetectType.h"
#include "viewer/formats/FolderNames.h"
#include "viewer/formats/InputReaders.h"
#include "viewer/formats/Types.h"
#include "viewer/formats/ePSXe.h"

namespace tilmo {

namespace {
// Prefixes of the slot captions, by kind; each begins and ends with a blank.
const char* const CaptionPrefixes[5] = {"", " ePSXe ", " PCSX 1.5 ", " PCSX 1.9 ", " pSX "};

// False only for names whose key cannot end in ".pic": the key of an ASCII
// name is its lower case. Spares the key of nearly every name of a folder.
bool MayBePicture(const std::string& name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    if (name.size() < 4)
        return false;
    const char* end = name.data() + name.size() - 4;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return end[0] == '.' && lower(end[1]) == 'p' && lower(end[2]) == 'i' && lower(end[3]) == 'c';
}
}  // namespace

TSavestateItem MakeSavestateItem(const std::string& curPath, const std::string& fileName, uint8_t stateType,
                                 const TInputReaders& readers, const TSerialTable& serials)
{
    if (stateType < itEPSXe || stateType > itPSX)
        throw plat::Error("Assertion failure (UForm_Input)");
    TSavestateItem item;
    item.FileName = fileName;
    item.StateType = stateType;
    const std::string path = curPath + fileName;
    std::string serial = readers.GameID(stateType, path);
    item.SlotCaption = QString::fromLatin1(CaptionPrefixes[stateType]) + NameText(readers.Slot(stateType, path));
    if (serial.empty())
        serial = fileName;
    item.Serial = NameText(serial);
    item.SerialKey = NameKey(serial);
    // The fields TabField gives, cut in one pass.
    const QStringList fields = SerialInfoOf(serials, item.Serial).split(u'\t');
    item.Region = fields.value(0);
    item.CD = fields.value(1);
    item.GameSize = fields.value(2);
    item.Disk = fields.value(3);
    item.Title = fields.value(4);
    item.Notes = fields.value(5);
    return item;
}

void ListFolder(const std::string& path, std::vector<std::string>& dirs, std::vector<std::string>& files)
{
    dirs.clear();
    files.clear();
    const std::string native = path.empty() ? std::string("/") : path;
    const bool listed = ForEachEntry(native, [&](const char* name, const std::function<bool()>& isFolder) {
        if (name[0] == '.')
            return;  // hidden
        (isFolder() ? dirs : files).emplace_back(name);
    });
    if (!listed)
        return;
    SortNames(dirs);
    SortNames(files);
    // The root folder is its own parent; only there ".." is not listed. It
    // comes first whatever the collation makes of punctuation.
    struct stat self { };
    struct stat parent { };
    const std::string slash = native.back() == '/' ? native : native + '/';
    const bool root = ::stat(native.c_str(), &self) == 0 && ::stat((slash + "..").c_str(), &parent) == 0 &&
                      self.st_dev == parent.st_dev && self.st_ino == parent.st_ino;
    if (!root)
        dirs.insert(dirs.begin(), "..");
}

std::string FolderOfPathText(const std::string& path)
{
    return !path.empty() && path.back() == '/' ? path : path + '/';
}

std::vector<TFileRow> ListStateFolder(const std::string& curPath, const TInputReaders& readers,
                                      const TSerialTable& serials, std::vector<std::string>& dirs,
                                      std::vector<std::string>& files, TStateItems& items)
{
    ListFolder(curPath, dirs, files);
    items.clear();
    // The names of states and of their picture files leave the list in one
    // compaction at the end, so a folder full of states costs no more than
    // one of plain files.
    std::vector<bool> taken(files.size(), false);
    std::vector<size_t> epsxe;  // positions in files of the ePSXe states
    std::string path = curPath;
    for (size_t i = files.size(); i-- > 0;) {
        path.resize(curPath.size());
        path += files[i];
        const uint8_t kind = DetectType(path);
        if (kind == itFile)
            continue;
        items.emplace_back(files[i], MakeSavestateItem(curPath, files[i], kind, readers, serials));
        taken[i] = true;
        if (kind == itEPSXe)
            epsxe.push_back(i);
    }
    std::reverse(items.begin(), items.end());

    if (!epsxe.empty()) {
        // The names that could be a state's picture, by key, in the order of
        // files; the picture of each state is decided among them.
        QHash<QString, std::vector<std::string>> sameKey;
        for (size_t i : epsxe)
            sameKey.insert(NameKey(files[i] + ".pic"), {});
        for (const std::string& f : files)
            if (MayBePicture(f))
                if (const auto hit = sameKey.find(NameKey(f)); hit != sameKey.end())
                    hit->push_back(f);
        std::unordered_set<std::string> pictures;
        for (size_t i : epsxe) {
            const std::string pic = ePSXe_PictureName(files[i], sameKey.value(NameKey(files[i] + ".pic")));
            if (!pic.empty())
                pictures.insert(pic);
        }
        for (size_t i = 0; i < files.size() && !pictures.empty(); ++i)
            if (!taken[i] && pictures.contains(files[i]))
                taken[i] = true;
    }
    std::vector<std::string> rest;
    rest.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        if (!taken[i])
            rest.push_back(std::move(files[i]));
    files = std::move(rest);

    std::vector<TFileRow> rows;
    rows.reserve(dirs.size() + files.size() + items.size());
    for (const std::string& d : dirs)
        rows.push_back({NameText(d), d, d == ".." ? fiParent : fiFolder, {}, -1});
    // Only game rows are searched: a folder named like a serial (a folder
    // per game beside its states) must not hide that game.
    QSet<QString> games;  // serial keys of the game rows so far
    for (size_t k = 0; k < items.size(); ++k) {
        const TSavestateItem& it = items[k].second;
        if (games.contains(it.SerialKey))
            continue;
        games.insert(it.SerialKey);
        rows.push_back({it.Serial,
                        std::string(),
                        fiGame,
                        {it.Title, it.Disk, it.Region, it.CD, it.GameSize, it.Notes},
                        static_cast<int>(k)});
    }
    for (const std::string& f : files)
        rows.push_back({NameText(f), f, fiFile, {}, -1});
    return rows;
}

std::vector<TSlotRow> SlotRowsOf(const std::string& curPath, const TStateItems& items, const TSavestateItem& game)
{
    std::vector<TSlotRow> rows;
    for (const auto& [name, item] : items)
        if (item.SerialKey == game.SerialKey)
            rows.push_back({item.SlotCaption, curPath + item.FileName});
    // Case decides only between captions that are equal without it, as in
    // the platform's locale comparison.
    std::stable_sort(rows.begin(), rows.end(), [](const TSlotRow& a, const TSlotRow& b) {
        const int c = QString::localeAwareCompare(a.Caption.toLower(), b.Caption.toLower());
        return c != 0 ? c < 0 : QString::localeAwareCompare(a.Caption, b.Caption) < 0;
    });
    return rows;
}

}  // namespace tilmo
