// The folder listing of the input-source window: which entries are listed,
// how the save states among the files become items and one row per game,
// the slot rows of a game, and names that are bytes, not UTF-8.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"
#include "tests/support/SavestateBuilders.h"
#include "tests/support/TempDir.h"
#include "viewer/core/FolderListing.h"
#include "viewer/core/SerialList.h"
#include "viewer/formats/DetectType.h"
#include "viewer/formats/FolderNames.h"
#include "viewer/formats/InputReaders.h"
#include "viewer/formats/Types.h"
#include "viewer/formats/ePSXe.h"

using namespace tilmo;
using namespace fixtures;

namespace {
class FolderListing : public ::testing::Test {
protected:
    testsupport::TempDir dir_{"listing"};
    std::string folder = dir_.Path().string() + "/";
    const std::string& path = folder;
    TInputReaders readers;
    TSerialTable serials;
    std::vector<std::string> dirs, files;
    TStateItems items;

    void Put(const std::string& name, const std::string& bytes = "x") { testsupport::WriteText(folder + name, bytes); }
    void Dir(const std::string& name) { std::filesystem::create_directory(folder + name); }

    std::vector<TFileRow> List() { return ListStateFolder(path, readers, serials, dirs, files, items); }
    const TSavestateItem* Item(const std::string& fileName) const
    {
        for (const auto& [name, item] : items)
            if (name == fileName)
                return &item;
        return nullptr;
    }
};

QStringList Captions(const std::vector<TFileRow>& rows, int image)
{
    QStringList out;
    for (const TFileRow& r : rows)
        if (r.Image == image)
            out << r.Caption;
    return out;
}

std::vector<std::string> Names(const std::vector<TFileRow>& rows, int image)
{
    std::vector<std::string> out;
    for (const TFileRow& r : rows)
        if (r.Image == image)
            out.push_back(r.Name);
    return out;
}

using Strings = std::vector<std::string>;

const std::string kEpsxe = GzipMember(EpsxeHeader(2, "SLUS_012.34"));
const std::string kPsx = PsxQuicksave({{std::string(kPsxVramTag), 4, "abcd"}});
const std::string kPcsx19 = GzipMember(PcsxState(kPcsx19Magic, false));
const std::string kPcsx15 = GzipMember(PcsxState(kPcsx15Magic, false));
}  // namespace

TEST_F(FolderListing, HiddenEntriesAreLeftOutAndNamesSortWithoutCase)
{
    for (const char* f : {"b.txt", "A.txt", "c.TXT", ".hidden", ".pic"})
        Put(f);
    for (const char* d : {"Zeta", "alpha", ".git"})
        Dir(d);
    ASSERT_EQ(::symlink((folder + "alpha").c_str(), (folder + "link").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "nowhere").c_str(), (folder + "dangling").c_str()), 0);
    dirs = {"stale"};
    files = {"stale"};
    ListFolder(path, dirs, files);
    EXPECT_EQ(dirs, (Strings{"..", "alpha", "link", "Zeta"}));
    EXPECT_EQ(files, (Strings{"A.txt", "b.txt", "c.TXT", "dangling"}));
}

TEST_F(FolderListing, FoldersThatCannotBeListedAndTheRoot)
{
    dirs = {"stale"};
    files = {"stale"};
    ListFolder(path + "missing/", dirs, files);
    EXPECT_TRUE(dirs.empty());
    EXPECT_TRUE(files.empty());
    Put("plain");
    ListFolder(path + "plain/", dirs, files);  // a file is no folder
    EXPECT_TRUE(dirs.empty() && files.empty());

    ListFolder("/", dirs, files);
    EXPECT_EQ(std::count(dirs.begin(), dirs.end(), ".."), 0);
    EXPECT_FALSE(dirs.empty());

    EXPECT_EQ(FolderOfPathText(""), "/");
    EXPECT_EQ(FolderOfPathText("/a"), "/a/");
    EXPECT_EQ(FolderOfPathText("/a/"), "/a/");
}

TEST_F(FolderListing, StatesBecomeOneRowPerGame)
{
    ParseSerials(QStringLiteral("SLUS_012.34\t\tCD1\t650MB\t1/2\tExample Game\tsome notes\tnot shown\r\n"
                                "  slus_999.99 \tPAL\t\t\t\tOther Game\r\n"
                                "no tab here\r\n"),
                 serials);
    Dir("sces_944.26");  // named like the game of that serial, beside its row
    Dir("alpha");
    Put("ABC-sces94426.003", kPcsx19);
    Put("game.001", kPcsx15);
    Put("quicksave_SLUS_012.34_5.psv", kPsx);
    Put("quicksave_SLUS_999.99_1.psv", kPsx);
    Put("SLUS01234.003", kPcsx19);
    Put("SLUS01234.010", kPcsx19);
    Put("SLUS_012.34.000", kEpsxe);
    Put("SLUS_012.34.000.PIC", PreviewBytes(1));  // the state's preview, any case
    Put("TWIN.000", kPcsx15);
    Put("twin.000", kPcsx15);
    Put("other.pic", PreviewBytes(2));  // no state of its own
    Put("readme.txt", "text");
    // Damaged files with state names: neither crash nor become states.
    Put("SLUS77777.001", "\x1f\x8b\x08\x00junk");
    Put("SLUT_777.77.001", std::string("\x1f\x8b\x08\x00", 4) + std::string(40, '\xff'));
    Put("quicksave_SLUS_777.77_1.psv", "ARS");

    const std::vector<TFileRow> rows = List();
    EXPECT_EQ(Captions(rows, fiParent), QStringList{".."});
    EXPECT_EQ(Captions(rows, fiFolder), (QStringList{"alpha", "sces_944.26"}));
    EXPECT_EQ(Captions(rows, fiGame),
              (QStringList{"SCES_944.26", "game.001", "SLUS_012.34", "SLUS_999.99", "TWIN.000"}));
    EXPECT_EQ(Captions(rows, fiFile), (QStringList{"other.pic", "quicksave_SLUS_777.77_1.psv", "readme.txt",
                                                   "SLUS77777.001", "SLUT_777.77.001"}));
    EXPECT_EQ(files, Names(rows, fiFile));
    // Folders first, then games, then files.
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0].Caption, "..");
    EXPECT_EQ(rows[3].Image, fiGame);
    EXPECT_EQ(rows[8].Image, fiFile);

    // Every detected state is an item, in ascending order of the names.
    ASSERT_EQ(items.size(), 9u);
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_TRUE(NameLess(items[i - 1].first, items[i].first)) << items[i].first;
    ASSERT_NE(Item("ABC-sces94426.003"), nullptr);
    EXPECT_EQ(Item("ABC-sces94426.003")->Serial, "SCES_944.26");

    // The game row refers to the state whose name sorts first, with the
    // record's fields; an empty region keeps the fields in their places.
    const TFileRow& game = rows[5];
    ASSERT_EQ(game.Caption, "SLUS_012.34");
    ASSERT_GE(game.Item, 0);
    EXPECT_EQ(items[static_cast<size_t>(game.Item)].first, "quicksave_SLUS_012.34_5.psv");
    EXPECT_EQ(game.SubItems, (QStringList{"Example Game", "1/2", "", "CD1", "650MB", "some notes"}));

    const TSavestateItem* epsxe = Item("SLUS_012.34.000");
    ASSERT_NE(epsxe, nullptr);
    EXPECT_EQ(epsxe->StateType, itEPSXe);
    EXPECT_EQ(epsxe->FileName, "SLUS_012.34.000");
    EXPECT_EQ(epsxe->SlotCaption, " ePSXe 0");
    EXPECT_EQ(epsxe->Title, "Example Game");
    EXPECT_EQ(epsxe->Region, "");
    EXPECT_EQ(epsxe->CD, "CD1");
    EXPECT_EQ(epsxe->GameSize, "650MB");
    EXPECT_EQ(epsxe->Disk, "1/2");
    EXPECT_EQ(epsxe->Notes, "some notes");
    EXPECT_EQ(Item("SLUS01234.010")->SlotCaption, " PCSX 1.9 10");
    EXPECT_EQ(Item("quicksave_SLUS_012.34_5.psv")->SlotCaption, " pSX 5");
    // A record written in lower case with blanks around it is found.
    EXPECT_EQ(Item("quicksave_SLUS_999.99_1.psv")->Title, "Other Game");
    EXPECT_EQ(Item("quicksave_SLUS_999.99_1.psv")->Region, "PAL");
    // PCSX 1.5 names carry no serial: the file name stands for it.
    const TSavestateItem* pcsx15 = Item("game.001");
    ASSERT_NE(pcsx15, nullptr);
    EXPECT_EQ(pcsx15->Serial, "game.001");
    EXPECT_EQ(pcsx15->SlotCaption, " PCSX 1.5 1");
    EXPECT_EQ(pcsx15->Title, "");
}

TEST_F(FolderListing, SlotsOfAGameSortByCaption)
{
    Put("quicksave_SLUS_012.34_5.psv", kPsx);
    Put("SLUS01234.003", kPcsx19);
    Put("SLUS01234.010", kPcsx19);
    Put("SLUS_012.34.000", kEpsxe);
    Put("quicksave_slus_012.34_6.psv", kPsx);  // the same serial in other letters
    List();
    ASSERT_NE(Item("SLUS_012.34.000"), nullptr);
    std::vector<std::pair<QString, std::string>> got;
    for (const TSlotRow& s : SlotRowsOf(path, items, *Item("SLUS_012.34.000")))
        got.emplace_back(s.Caption, s.Path);
    const std::vector<std::pair<QString, std::string>> want{
        {" ePSXe 0", path + "SLUS_012.34.000"},
        {" PCSX 1.9 10", path + "SLUS01234.010"},  // slot numbers compare as text
        {" PCSX 1.9 3", path + "SLUS01234.003"},
        {" pSX 5", path + "quicksave_SLUS_012.34_5.psv"},
        {" pSX 6", path + "quicksave_slus_012.34_6.psv"},
    };
    EXPECT_EQ(got, want);
}

// Two states whose serials differ only in case, both cases of a state's
// picture, and names that are not UTF-8: every state is listed once, as a
// slot of one game row, and opens and shows its picture through the path
// of its slot; the picture that the listing hides is the one shown.
TEST_F(FolderListing, EveryStateIsListedOpenedAndPreviewed)
{
    const std::string cafe = "caf\xE9.000";  // Latin-1, not UTF-8
    const std::string dump = "d\xFCmp \xFF.bin";
    const std::string dir = "d\xEFr";
    const std::string epsxe = GzipMember(EpsxeState(false));
    Put("TWIN.000", kPcsx15);
    Put("twin.000", GzipMember(PcsxState(kPcsx15Magic, false)));
    Put(cafe, kPcsx15);
    Put(dump, "raw");
    Dir(dir);
    // Exact names win; without one, the first in the listing's order.
    Put("SLUS_012.34.000", epsxe);
    Put("SLUS_012.34.000.pic", PreviewBytes(1));
    Put("SLUS_012.34.000.PIC", PreviewBytes(2));
    Put("SLUS_012.34.001", epsxe);
    Put("slus_012.34.001.PIC", PreviewBytes(3));
    Put("SLUS_012.34.001.Pic", PreviewBytes(4));
    Put("SLUS_012.34.002", epsxe);
    Put("sLUS_012.34.002.piC", PreviewBytes(5));
    Put("SLUS_012.34.003", epsxe);
    Dir("SLUS_012.34.003.pic");  // a folder is no picture
    Put("SLUS_012.34.003.PIC", PreviewBytes(6));

    const std::vector<TFileRow> rows = List();
    EXPECT_EQ(Names(rows, fiFolder), (Strings{dir, "SLUS_012.34.003.pic"}));
    EXPECT_EQ(Captions(rows, fiFolder), (QStringList{QString::fromUtf8("d\uFFFDr"), "SLUS_012.34.003.pic"}));
    EXPECT_EQ(Captions(rows, fiGame), (QStringList{QString::fromUtf8("caf\uFFFD.000"), "SLUS_012.34", "TWIN.000"}));
    EXPECT_EQ(Names(rows, fiFile), (Strings{dump, "SLUS_012.34.000.PIC", "slus_012.34.001.PIC"}));
    ASSERT_EQ(items.size(), 7u);

    // The game rows hold every state as a slot, each path the file's bytes.
    std::vector<std::string> slotPaths;
    for (const TFileRow& r : rows)
        if (r.Image == fiGame)
            for (const TSlotRow& slot : SlotRowsOf(path, items, items[static_cast<size_t>(r.Item)].second))
                slotPaths.push_back(slot.Path);
    std::sort(slotPaths.begin(), slotPaths.end());
    Strings want;
    for (const auto& [name, item] : items)
        want.push_back(path + name);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(slotPaths, want);
    const auto twin = std::find_if(rows.begin(), rows.end(), [](const TFileRow& r) {
        return r.Caption.compare(QStringLiteral("twin.000"), Qt::CaseInsensitive) == 0;
    });
    ASSERT_NE(twin, rows.end());
    EXPECT_EQ(twin->Caption, "TWIN.000");  // the spelling of the first state
    EXPECT_EQ(SlotRowsOf(path, items, items[static_cast<size_t>(twin->Item)].second).size(), 2u);

    const std::map<std::string, std::string> shown{
        {"TWIN.000", PreviewBytes(3)},
        {"twin.000", PreviewBytes(3)},
        {cafe, PreviewBytes(3)},
        {"SLUS_012.34.000", PreviewBytes(1)},
        {"SLUS_012.34.001", PreviewBytes(4)},
        {"SLUS_012.34.002", PreviewBytes(5)},
        {"SLUS_012.34.003", PreviewBytes(6)},
    };
    for (const std::string& p : slotPaths) {
        SCOPED_TRACE(p);
        struct stat st { };
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        TLoadedState loaded;
        EXPECT_TRUE(TInputReaders::TryLoad(p, loaded));
        EXPECT_NE(DetectType(p), itFile);
        plat::TBitmap bmp;
        EXPECT_TRUE(DrawPreview(p, bmp));
        std::string pixels;
        for (int y = 0; y < bmp.Height(); ++y)
            pixels.append(reinterpret_cast<const char*>(bmp.ScanLine(y)), 384);
        EXPECT_EQ(pixels, shown.at(p.substr(path.size())));
    }
    // The reader, asked without a listing, names the picture the listing hid.
    EXPECT_EQ(ePSXe_PictureFile(path + "SLUS_012.34.000"), path + "SLUS_012.34.000.pic");
    EXPECT_EQ(ePSXe_PictureFile(path + "SLUS_012.34.001"), path + "SLUS_012.34.001.Pic");
    EXPECT_EQ(ePSXe_PictureFile(path + "SLUS_012.34.002"), path + "sLUS_012.34.002.piC");
    EXPECT_EQ(ePSXe_PictureFile(path + "SLUS_012.34.003"), path + "SLUS_012.34.003.PIC");
}

// A folder kept per game, named by its serial, beside the game's states:
// the folder and the game both get their rows, the folder row naming the
// folder it enters and each slot of the game naming its own state.
TEST_F(FolderListing, AFolderNamedLikeASerialHidesNoState)
{
    struct Case {
        const char* what;
        std::string folder;
        std::vector<std::pair<std::string, std::string>> states;  // name, bytes
        QString game;
        std::vector<std::pair<QString, std::string>> slotRows;  // caption, file name
    };
    const std::string epsxe = GzipMember(EpsxeState(false));
    const std::vector<Case> cases = {
        {"ePSXe pair",
         "SLUS_012.34",
         {{"SLUS_012.34.000", epsxe}, {"SLUS_012.34.001", epsxe}},
         "SLUS_012.34",
         {{" ePSXe 0", "SLUS_012.34.000"}, {" ePSXe 1", "SLUS_012.34.001"}}},
        {"PCSX 1.5 state named like the folder in other letters",
         "SLOT.000",
         {{"slot.000", kPcsx15}},
         "slot.000",
         {{" PCSX 1.5 0", "slot.000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string here = folder + c.what + "/";
        std::filesystem::create_directories(here + c.folder);
        for (const auto& [name, bytes] : c.states)
            testsupport::WriteText(here + name, bytes);

        const std::vector<TFileRow> rows = ListStateFolder(here, readers, serials, dirs, files, items);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].Image, fiParent);
        EXPECT_EQ(rows[1].Image, fiFolder);
        EXPECT_EQ(rows[1].Caption, QString::fromStdString(c.folder));
        EXPECT_TRUE(std::filesystem::is_directory(here + rows[1].Name));  // what opening the row enters
        EXPECT_EQ(rows[2].Image, fiGame);
        EXPECT_EQ(rows[2].Caption, c.game);
        ASSERT_GE(rows[2].Item, 0);

        std::vector<std::pair<QString, std::string>> got;
        for (const TSlotRow& slot : SlotRowsOf(here, items, items[static_cast<size_t>(rows[2].Item)].second)) {
            got.emplace_back(slot.Caption, slot.Path.substr(here.size()));
            TLoadedState loaded;
            EXPECT_TRUE(TInputReaders::TryLoad(slot.Path, loaded)) << slot.Path;
            EXPECT_EQ(loaded.Kind, items[static_cast<size_t>(rows[2].Item)].second.StateType);
        }
        EXPECT_EQ(got, c.slotRows);
    }
}

TEST_F(FolderListing, ItemsOnlyForStateKinds)
{
    Put("quicksave_SLUS_012.34_5.psv", kPsx);
    for (uint8_t kind : {uint8_t{0}, uint8_t{5}, uint8_t{255}})
        EXPECT_THROW(MakeSavestateItem(path, "quicksave_SLUS_012.34_5.psv", kind, readers, serials), plat::Error);
    EXPECT_EQ(MakeSavestateItem(path, "quicksave_SLUS_012.34_5.psv", itPSX, readers, serials).Serial, "SLUS_012.34");
}
