// The main window's tool bar, keys, hot keys, mouse, zoom, drag-scroll and
// wheel, in the running program.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/Stream.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/RecordingBoxes.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tools/SampleVram.h"
#include "viewer/ui/StatusBar.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/TilmoApp.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"
#include "viewer/ui/palette_window/UForm_Palette.h"

using namespace tilmo;
using testsupport::WriteBytes;

namespace {

// Records every box and, while it is open, runs whileOpen.
struct Boxes : RecordingBoxes {
    // Runs inside Show, after the base class has recorded the box, so the code that opened the box
    // is still waiting for its answer while this executes. An empty function means nothing extra
    // happens.
    std::function<void()> whileOpen;
    // The answer is taken from the base class before the hook runs, so nothing the hook does can
    // change what the caller gets back.
    int Show(const QString& text, plat::MsgType type, unsigned buttons) override
    {
        const int answer = RecordingBoxes::Show(text, type, buttons);
        if (whileOpen)
            whileOpen();
        return answer;
    }
};

// The sample VRAM followed by two more windows and six bytes.
constexpr int64_t kFileSize = 3 * 1048576 + 6;

// Press and release go straight to w, whichever widget has the focus. Tests can therefore aim a
// key at one window without activating it first.
void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(w, key, mods); }

// The scroll position as a point, which is also the picture coordinate at the pane's top left
// corner when the picture is larger than the pane.
QPoint Scroll(QScrollArea* pane) { return {pane->horizontalScrollBar()->value(), pane->verticalScrollBar()->value()}; }

// Expected positions are computed without regard to the scroll range and then limited here. A bar
// with nothing to scroll has the range 0 to 0, so any expectation becomes 0 on that axis.
int Clamp(int v, QScrollBar* bar) { return std::clamp(v, bar->minimum(), bar->maximum()); }

// The receiver and the pointer position are separate on purpose: the event can be sent to the
// focused widget while global lies over another one. The local position is derived from global, so
// the two agree even when the point is outside the receiver. sendEvent is synchronous, so scroll
// positions can be read right after the call.
void Wheel(QWidget* receiver, QPoint global, int delta, Qt::KeyboardModifiers mods = {})
{
    QWheelEvent e(receiver->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                  mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(receiver, &e);
}

// Installed as an event filter, it counts the wheel events that reach one widget without altering
// how that widget treats them.
struct WheelCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Wheel)
            ++count;
        // False lets the event travel on to the widget; true would swallow it and change the
        // behaviour being observed.
        return false;
    }
};

}  // namespace

// Each test function, and each data row, gets its own temporary directory, sample file and set of
// windows from init, and cleanup destroys the windows again. The test object itself lives through
// the whole run, so its members have to be reset between tests. Test functions work on the
// program's global forms and drive them with synthetic events sent to chosen widgets.
class InteractionWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempDir> dir_;
    // Registered with the platform layer by address, so it has to stay in place from init until
    // cleanup clears the host.
    Boxes boxes_;
    ScriptedDialogs dialogs_;
    // Full path of the current test's input file. Tests that check reloading overwrite this file
    // while the program has it as its input.
    QString file_;

    // Looks the global up at each call, because init creates the windows anew for each test and a
    // stored pointer would outlive its window.
    TForm_Main* M() { return Form_Main; }

    // The order matters: the input file has to exist before its path is handed over as the start
    // argument, and both the argument and the directory are set before the windows are created.
    // The layout is applied last, once start-up has finished, so that start-up cannot disturb it.
    void Start()
    {
        file_ = QString::fromStdString(dir_->File("vram.bin"));
        std::vector<uint8_t> bytes = sample::MakeSampleVram();
        // Pads the sample with zeros to 3 * 1048576 + 6 = 3145734 bytes. The six extra bytes put
        // the last valid offset at 2097158, which is no multiple of the window size, so End and
        // repeated Page Down are told apart from plain paging.
        bytes.resize(static_cast<size_t>(kFileSize), 0);
        WriteBytes(file_.toStdString(), bytes);
        SetStartArguments({file_.toStdString()});
        // The directory is passed with its trailing slash. Pointing the program at the temporary
        // directory keeps its Tilmo.ini there, where the closing tests look for it.
        InitUnits(dir_->Path().string() + "/");
        CreateWindows();
        Form_Main->show();
        // Start-up completes some time after show, so this spins the event loop for up to five
        // seconds. A timeout returns from Start at once and skips the layout; Qt Test then does
        // not run the test function, since init has failed.
        QTRY_VERIFY_WITH_TIMEOUT(Form_Main->StartupDone(), 5000);
        // A known layout on the 800 x 800 offscreen screen: the input pane
        // 200 pixels high, the output pane below it taking the rest.
        Form_Main->showNormal();
        Form_Main->move(0, 0);
        Form_Main->resize(790, 590);
        // Gives the resize events time to be delivered; the splitter height read next depends on
        // them.
        QTest::qWait(20);
        // The handle takes part of the splitter's height. With it subtracted, the two sizes add up
        // to exactly what is available and Qt has no need to redistribute them.
        const int total = Form_Main->Splitter->height() - Form_Main->Splitter->handleWidth();
        Form_Main->Splitter->setSizes({200, total - 200});
        QTest::qWait(20);
    }

    // The output picture: the whole grid at 8 bits, 2048 x 512.
    void WholeGridOutput()
    {
        // The corners are inclusive, so 0 to 1023 is 1024 columns and 0 to 511 is 512 rows. At 8
        // bits each column yields two pixels, hence a width of 2048. The corners are set before
        // the click so that the depth change draws the new area.
        M()->OutPos1 = {0, 0};
        M()->OutPos2 = {1023, 511};
        M()->Btn_08bpp->click();
        QTest::qWait(10);
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<testsupport::TempDir>("tilmo");
        // The same recorder serves the whole run; without this, boxes from earlier tests would
        // still be listed.
        boxes_.texts.clear();
        // A hook left by an earlier test captures that test's local variables by reference and
        // must not run after they are gone.
        boxes_.whileOpen = nullptr;
        dialogs_ = ScriptedDialogs();
        // Both hosts are in place before the windows exist, so a box or dialog raised during
        // start-up is also intercepted instead of blocking the run.
        plat::SetMessageBoxHost(&boxes_);
        plat::SetFileDialogHost(&dialogs_);
        Start();
    }

    // Qt Test calls this after a failed test too. The windows go first, while the recording hosts
    // are still registered, and only then are the hosts taken away.
    void cleanup()
    {
        DestroyWindows();
        plat::SetMessageBoxHost(nullptr);
        plat::SetFileDialogHost(nullptr);
    }

    // --- tool bar

    void toolBarOrderSizesAndHints()
    {
        // Left to right order of the bar, looked up by object name: 15 buttons of 39 pixels and 4
        // separators of 8, which makes 617 pixels in a row.
        const QStringList order{"Btn_InputSource", "Btn_Reload",       "Btn_SaveInput",   "Btn_SaveOutput",
                                "Btn_Separator1",  "Btn_ShowPalette",  "Btn_Separator2",  "Btn_04bpp",
                                "Btn_08bpp",       "Btn_15bpp",        "Btn_24bpp",       "Btn_Separator4",
                                "Btn_Output",      "Btn_Palette",      "Btn_InputScroll", "Btn_InputZoom",
                                "Btn_Separator5",  "Btn_OutputScroll", "Btn_OutputZoom"};
        QCOMPARE(M()->ToolBar->height(), 38);
        // Holds the right edge of the previous item. The value -1 marks the first item, whose own
        // position is not checked.
        int x = -1;
        for (const QString& name : order) {
            auto* w = M()->ToolBar->findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(name));
            QVERIFY2(w->isVisible(), qPrintable(name));
            const bool separator = name.startsWith("Btn_Separator");
            QCOMPARE(w->width(), separator ? 8 : 39);
            // Separators are held to their width alone; their height is left open.
            if (!separator)
                QCOMPARE(w->height(), 38);
            if (x >= 0)
                QCOMPARE(w->x(), x);  // edge to edge, left to right
            x = w->x() + w->width();
        }
        // The texts name the keys as well, so a changed hot key has to be changed here along with
        // the tests further down.
        const std::pair<QToolButton*, const char*> hints[] = {
            {M()->Btn_InputSource, "select input source (F3)"},
            {M()->Btn_Reload, "reload input file (F5)"},
            {M()->Btn_SaveInput, "save input bitmap"},
            {M()->Btn_SaveOutput, "save output bitmap (F2)"},
            {M()->Btn_ShowPalette, "show palette window"},
            {M()->Btn_04bpp, "4 bpp"},
            {M()->Btn_08bpp, "8 bpp"},
            {M()->Btn_15bpp, "15 bpp"},
            {M()->Btn_24bpp, "24 bpp"},
            {M()->Btn_Output, "change output selection"},
            {M()->Btn_Palette, "change palette selection"},
            {M()->Btn_InputScroll, "input scroll mode"},
            {M()->Btn_InputZoom, "input zoom mode"},
            {M()->Btn_OutputScroll, "output scroll mode"},
            {M()->Btn_OutputZoom, "output zoom mode"},
        };
        for (const auto& [button, hint] : hints)
            QCOMPARE(button->toolTip(), QString::fromLatin1(hint));
    }

    void glyphsAreOursAndShared()
    {
        // Twelve glyphs serve fifteen buttons, because the save, scroll and zoom glyphs are each
        // used by an input button and an output button.
        QCOMPARE(M()->ImageList.size(), 12);
        // Renders the icon to its 32 x 32 pixels, so two buttons are compared by what they show
        // and not by object identity.
        auto image = [](QToolButton* b) { return b->icon().pixmap(32, 32).toImage(); };
        for (int i = 0; i < 12; ++i) {
            const QImage g = M()->ImageList[i].pixmap(32, 32).toImage();
            QCOMPARE(g.size(), QSize(32, 32));
            // Two points are sampled because a glyph may be transparent at one of them; an empty
            // image fails at both.
            QVERIFY2(g.pixelColor(16, 16).alpha() > 0 || g.pixelColor(10, 10).alpha() > 0,
                     qPrintable(QString::number(i)));
        }
        QCOMPARE(image(M()->Btn_SaveInput), image(M()->Btn_SaveOutput));
        QCOMPARE(image(M()->Btn_InputScroll), image(M()->Btn_OutputScroll));
        QCOMPARE(image(M()->Btn_InputZoom), image(M()->Btn_OutputZoom));
        // The depth glyphs: blue, cyan, red and yellow corners, coarser for fewer bits.
        for (QToolButton* b : {M()->Btn_04bpp, M()->Btn_08bpp, M()->Btn_15bpp, M()->Btn_24bpp}) {
            // The four corners are the same at each depth, since reducing the bits leaves the pure
            // end colours unchanged.
            const QImage g = image(b);
            QCOMPARE(g.pixel(0, 0), qRgb(0, 0, 255));
            QCOMPARE(g.pixel(31, 0), qRgb(0, 255, 255));
            QCOMPARE(g.pixel(0, 31), qRgb(255, 0, 0));
            QCOMPARE(g.pixel(31, 31), qRgb(255, 255, 0));
        }
        // Coarseness is measured by where the colour first changes: at 4 bpp the first square
        // spans pixels 0 to 7 and the next begins at 8, while at 24 bpp the immediate neighbour
        // already differs.
        const QImage four = image(M()->Btn_04bpp), smooth = image(M()->Btn_24bpp);
        QCOMPARE(four.pixel(7, 7), four.pixel(0, 0));  // 8-pixel squares
        QVERIFY(four.pixel(8, 0) != four.pixel(0, 0));
        QVERIFY(smooth.pixel(1, 0) != smooth.pixel(0, 0));
        // Red and green rectangles of the two selection modes.
        const QImage out = image(M()->Btn_Output), pal = image(M()->Btn_Palette);
        // Thresholds instead of exact values, so the shade may vary as long as the outline is
        // clearly red or green.
        QVERIFY(out.pixelColor(5, 10).red() > 200 && out.pixelColor(5, 10).green() < 50);
        QVERIFY(pal.pixelColor(5, 10).green() > 150 && pal.pixelColor(5, 10).red() < 50);
    }

    void toolButtonGroups()
    {
        // The program starts at 4 bpp; other tests rely on this when they expect a palette of 16
        // entries.
        QVERIFY(M()->Btn_04bpp->isChecked());
        M()->Btn_08bpp->click();
        QVERIFY(M()->Btn_08bpp->isChecked());
        QVERIFY(!M()->Btn_04bpp->isChecked());
        QCOMPARE(M()->BPP, TBPP::bpp08);
        QCOMPARE(M()->PalCount, 256);
        M()->Btn_08bpp->click();  // a button that is down stays down
        QVERIFY(M()->Btn_08bpp->isChecked());

        // Back to 4 bpp before the mode buttons are tried, so that the later check on this button
        // shows the depth group was left alone by them.
        M()->Btn_04bpp->click();
        M()->Btn_Palette->click();
        QCOMPARE(M()->InputMode, TInputMode::imPalette);
        // The four input modes exclude one another, so pressing one has to release the other
        // three.
        for (QToolButton* b : {M()->Btn_Output, M()->Btn_InputScroll, M()->Btn_InputZoom})
            QVERIFY(!b->isChecked());
        // Redrawn with the palette mode's marks: blue lines every 16 columns.
        QCOMPARE(M()->Image_Input->Picture().ToQImage().pixel(16, 300), qRgb(0, 0, 255));
        QCOMPARE(M()->Image_Input->cursor().shape(), Qt::CrossCursor);
        M()->Btn_InputScroll->click();
        QCOMPARE(M()->InputMode, TInputMode::imInputScroll);
        QCOMPARE(M()->Image_Input->cursor().shape(), Qt::BitmapCursor);
        // The pane's viewport is the area beside the picture. It carries the cursor as well,
        // because presses there act on the pane too.
        QCOMPARE(M()->ScrollBox_Input->viewport()->cursor().shape(), Qt::BitmapCursor);

        M()->Btn_OutputZoom->click();
        QCOMPARE(M()->OutputMode, TOutputMode::omOutputZoom);
        QVERIFY(!M()->Btn_OutputScroll->isChecked());
        QVERIFY(M()->Btn_InputScroll->isChecked());  // groups are independent
        QVERIFY(M()->Btn_04bpp->isChecked());

        // This button and the one for the input source are toggles: the first click shows the
        // window and the second hides it.
        M()->Btn_ShowPalette->click();
        QVERIFY(Form_Palette->isVisible());
        M()->Btn_ShowPalette->click();
        QVERIFY(!Form_Palette->isVisible());
        M()->Btn_InputSource->click();
        QVERIFY(Form_Input->isVisible());
        M()->Btn_InputSource->click();
        QVERIFY(!Form_Input->isVisible());

        M()->Btn_SaveInput->click();
        M()->Btn_SaveOutput->click();
        // The host records dialogs by name in the order they were opened, so this covers both
        // which dialog came up and that each click opened just one.
        QCOMPARE(dialogs_.Names(), (QStringList{"DialogSave_Input", "DialogSave_Output"}));
    }

    // --- keys

    void arrowKeysMoveTheRectangle()
    {
        QWidget* w = M()->Btn_Output;  // a control of the main window has the key
        auto rect = [this] { return std::pair{M()->OutPos1, M()->OutPos2}; };
        // The rectangle already touches column 0, so moving left changes nothing; in particular
        // its right edge does not move on alone.
        Key(w, Qt::Key_Left);
        QCOMPARE(rect(), (std::pair{TPoint{0, 0}, TPoint{255, 255}}));
        Key(w, Qt::Key_Right);
        QCOMPARE(rect(), (std::pair{TPoint{1, 0}, TPoint{256, 255}}));
        Key(w, Qt::Key_Down);
        QCOMPARE(rect(), (std::pair{TPoint{1, 1}, TPoint{256, 256}}));
        // Ctrl makes the step 64 instead of 1: 1 + 64 = 65 and 256 + 64 = 320.
        Key(w, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(rect(), (std::pair{TPoint{65, 1}, TPoint{320, 256}}));
        // With Shift the first corner stays and the second moves, so the rectangle is resized: row
        // 256 becomes 255.
        Key(w, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(rect(), (std::pair{TPoint{65, 1}, TPoint{320, 255}}));
        // Twenty steps of 64 would lead to 320 + 1280 = 1600; the second corner stops at the last
        // column, 1023.
        for (int i = 0; i < 20; ++i)
            Key(w, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(rect(), (std::pair{TPoint{65, 1}, TPoint{1023, 255}}));
        // The step counts from the clamped value, 1023 - 64 = 959, so the excess of the earlier
        // presses is not remembered.
        Key(w, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(rect().second, (TPoint{959, 255}));
        // The status bar shows a size, not the second corner: 959 - 65 + 1 = 895 columns and 255 -
        // 1 + 1 = 255 rows.
        QCOMPARE(M()->StatusBar->PanelText(3), QStringLiteral(" output: 65, 1, 895x255"));
    }

    // Each row gives the palette's starting point, a key with its modifiers, and the point it
    // should reach. Keys and modifiers travel as plain integers and are cast back in the test. A
    // horizontal step is 16 columns, one palette at 4 bpp, and a vertical step is one row.
    void numericPadMovesThePalette_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("wantX");
        QTest::addColumn<int>("wantY");
        const int pad = Qt::KeypadModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        // Digits as the pad sends them with NumLock on, and navigation keys with NumLock off.
        QTest::newRow("8 up") << 0 << 5 << int(Qt::Key_8) << pad << 0 << 4;
        QTest::newRow("8 NumLock off") << 0 << 5 << int(Qt::Key_Up) << pad << 0 << 4;
        // 5 moves down just as 2 does, so 8, 4, 5 and 6 work like an arrow block.
        QTest::newRow("5 down") << 0 << 5 << int(Qt::Key_5) << pad << 0 << 6;
        // With NumLock off the pad's 5 arrives as Key_Clear, having no navigation key of its own.
        QTest::newRow("5 NumLock off") << 0 << 5 << int(Qt::Key_Clear) << pad << 0 << 6;
        QTest::newRow("7") << 32 << 5 << int(Qt::Key_Home) << pad << 16 << 4;
        QTest::newRow("9") << 32 << 5 << int(Qt::Key_PageUp) << pad << 48 << 4;
        QTest::newRow("1") << 32 << 5 << int(Qt::Key_End) << pad << 16 << 6;
        QTest::newRow("3") << 32 << 5 << int(Qt::Key_PageDown) << pad << 48 << 6;
        QTest::newRow("4") << 32 << 5 << int(Qt::Key_Left) << pad << 16 << 5;
        QTest::newRow("2") << 32 << 5 << int(Qt::Key_Down) << pad << 32 << 6;
        // Ctrl makes the step 64 in both directions: 512 + 64 = 576 here, and 100 - 64 = 36 rows
        // in the next case.
        QTest::newRow("6 with Ctrl") << 512 << 0 << int(Qt::Key_6) << (pad | ctrl) << 576 << 0;
        QTest::newRow("8 with Ctrl") << 512 << 100 << int(Qt::Key_8) << (pad | ctrl) << 512 << 36;
        // 1008 is 1024 - 16, the last place where 16 entries still fit in the row.
        QTest::newRow("6 at the last column") << 1008 << 0 << int(Qt::Key_6) << pad << 1008 << 0;
        // Column 513 is rounded down to the multiple of 16 below it, 512, and row 7 stays,
        // although the key by itself would move left.
        QTest::newRow("Shift aligns and moves nothing") << 513 << 7 << int(Qt::Key_4) << (pad | shift) << 512 << 7;
        QTest::newRow("Alt leaves it unaligned")
            << 3 << 0 << int(Qt::Key_Right) << (pad | int(Qt::AltModifier)) << 19 << 0;
        // 3 + 16 = 19 is brought down to 16. The same key with Alt, in the row above, keeps the
        // 19.
        QTest::newRow("without Alt aligned") << 3 << 0 << int(Qt::Key_Right) << pad << 16 << 0;
    }

    void numericPadMovesThePalette()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, wantX);
        QFETCH(int, wantY);
        // Written directly to the field, so a case can start from an unaligned column such as 3 or
        // 513.
        M()->PalPos = {x, y};
        const TPoint o1 = M()->OutPos1, o2 = M()->OutPos2;
        Key(M()->Btn_Output, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(M()->PalPos, (TPoint{wantX, wantY}));
        QCOMPARE(M()->OutPos1, o1);
        QCOMPARE(M()->OutPos2, o2);
        // Home, End, Page Up and Page Down change the file offset when they come from the
        // navigation block. Sent with the keypad modifier they must leave it alone.
        QCOMPARE(Form_Input->CurOffset, int64_t{0});
        // The size reads 16x1 because each row starts at the initial depth of 4 bpp.
        QCOMPARE(M()->StatusBar->PanelText(4), QStringLiteral(" output palette: %1, %2, 16x1").arg(wantX).arg(wantY));
    }

    void numLockHeldLeavesThePadAsNavigationKeys()
    {
        QWidget* w = M()->Btn_Output;
        // Both the rectangle and the palette start at row 10, away from the top edge, so whichever
        // of them takes the key has room to move up.
        M()->OutPos1 = {0, 10};
        M()->OutPos2 = {10, 20};
        M()->PalPos = {0, 10};
        // A press without its release, so the key counts as held for the next step. The same pad
        // key is sent again after the release to show the difference.
        QTest::keyPress(w, Qt::Key_NumLock);
        Key(w, Qt::Key_Up, Qt::KeypadModifier);
        QCOMPARE(M()->OutPos1, (TPoint{0, 9}));  // an arrow key: the rectangle moved
        QCOMPARE(M()->PalPos, (TPoint{0, 10}));
        QTest::keyRelease(w, Qt::Key_NumLock);
        Key(w, Qt::Key_Up, Qt::KeypadModifier);
        QCOMPARE(M()->PalPos, (TPoint{0, 9}));  // a digit again
        QCOMPARE(M()->OutPos1, (TPoint{0, 9}));
        Key(w, Qt::Key_Up);  // the navigation block's Up is always an arrow
        QCOMPARE(M()->OutPos1, (TPoint{0, 8}));
        QCOMPARE(M()->PalPos, (TPoint{0, 9}));
    }

    void offsetKeys()
    {
        QWidget* w = M()->Btn_Output;
        // The last offset from which a full window of 1048576 bytes can still be read: 3145734 -
        // 1048576 = 2097158.
        const int64_t bound = kFileSize - 1048576;
        // The steps build on one another: each expected offset assumes the one before it was
        // reached, so reordering them changes the numbers. Paging moves by 1048576, the pad's plus
        // and minus by 2. Shift and Ctrl make no difference to paging, and both ends clamp.
        const std::pair<std::pair<Qt::Key, Qt::KeyboardModifiers>, int64_t> steps[] = {
            {{Qt::Key_PageDown, {}}, 1048576},
            {{Qt::Key_Plus, Qt::KeypadModifier}, 1048578},
            {{Qt::Key_Plus, {}}, 1048578},  // the main keyboard's + is no offset key
            {{Qt::Key_Minus, Qt::KeypadModifier}, 1048576},
            {{Qt::Key_End, {}}, bound},
            {{Qt::Key_PageDown, Qt::ShiftModifier}, bound},
            {{Qt::Key_PageUp, Qt::ControlModifier}, bound - 1048576},
            {{Qt::Key_Home, {}}, 0},
            {{Qt::Key_PageUp, {}}, 0},
            {{Qt::Key_Minus, Qt::KeypadModifier}, 0},
        };
        for (const auto& [key, want] : steps) {
            Key(w, key.first, key.second);
            QCOMPARE(Form_Input->CurOffset, want);
            // The field has to follow the offset even though its window is hidden here.
            QCOMPARE(Form_Input->Edit_Offset->text(), QString::number(want));
        }
        QCOMPARE(M()->StatusBar->PanelText(2), QStringLiteral(" file offset: 0"));
        // Any other key writes the offset back in decimal.
        Form_Input->Edit_Offset->setText(QStringLiteral("0x0"));
        // 0x0 and 0 are the same offset, so the value cannot change; what is seen here is purely
        // the text being rewritten.
        Key(w, Qt::Key_A);
        QCOMPARE(Form_Input->Edit_Offset->text(), QStringLiteral("0"));
    }

    void inputSourceWindowHandsOffsetKeysOn()
    {
        Form_Input->show();
        // The offset field sits on this page, and a widget on a hidden page could not receive the
        // focus.
        Form_Input->PC->setCurrentWidget(Form_Input->TS_Current);
        QLineEdit* edit = Form_Input->Edit_Offset;
        edit->setFocus();
        // Asks the window for its own focus widget, which does not require the window to be the
        // active one.
        QTRY_COMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(edit));
        Key(edit, Qt::Key_PageDown);
        QCOMPARE(Form_Input->CurOffset, int64_t{1048576});
        // Adds 2 to the offset, as in the main window, and does not type a character.
        Key(edit, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(Form_Input->CurOffset, int64_t{1048578});
        QCOMPARE(edit->text(), QStringLiteral("1048578"));  // the + reached no field
        // In this field Up and Down step the offset by one byte, where the main window would move
        // the rectangle.
        Key(edit, Qt::Key_Up);
        QCOMPARE(Form_Input->CurOffset, int64_t{1048579});
        // After a step the new number is fully selected.
        QCOMPARE(edit->selectedText(), edit->text());
        // Two steps down from 1048579 give 1048577, which also shows that the result need not be
        // even.
        Key(edit, Qt::Key_Down);
        Key(edit, Qt::Key_Down);
        QCOMPARE(Form_Input->CurOffset, int64_t{1048577});
        // Typed + and - are dropped; digits reach the field.
        edit->setText(QStringLiteral("2"));
        // Puts the cursor behind the 2 without selecting it, so a typed digit is appended and does
        // not replace the text.
        edit->end(false);
        Key(edit, Qt::Key_Plus);
        Key(edit, Qt::Key_Minus);
        QCOMPARE(edit->text(), QStringLiteral("2"));
        // The pad's navigation keys type digits in every window (NumLock off).
        Key(edit, Qt::Key_End, Qt::KeypadModifier);
        // The pad's End stands for 1, appended to the 2. The field applies its text as it is
        // edited, so the offset becomes 21 without Enter.
        QCOMPARE(edit->text(), QStringLiteral("21"));
        QCOMPARE(Form_Input->CurOffset, int64_t{21});
        // In a list view Page Down pages the list instead.
        QTreeWidget* list = Form_Input->LV_Blocks;
        // A disabled widget cannot take the focus, so the list is enabled by hand.
        list->setEnabled(true);
        list->setFocus();
        QTRY_COMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(list));
        Key(list, Qt::Key_PageDown);
        // Still 21: with the list focused, the key does not page through the file.
        QCOMPARE(Form_Input->CurOffset, int64_t{21});
    }

    // --- hot keys

    void hotKeysFromEachWindow()
    {
        Form_Palette->show();
        Form_Input->show();
        // One target in each window, because a hot key has to work wherever the focus is.
        QWidget* windows[] = {M()->Btn_Output, Form_Input->Edit_Offset, Form_Palette->Image_Palette};
        int saves = 0;
        int64_t size = kFileSize;
        for (QWidget* w : windows) {
            Key(w, Qt::Key_F2);
            QCOMPARE(dialogs_.Names().size(), ++saves);
            QCOMPARE(dialogs_.Names().back(), QStringLiteral("DialogSave_Output"));
            // F5 reloads the file as it is now.
            size += 2048;
            WriteBytes(file_.toStdString(), std::vector<uint8_t>(static_cast<size_t>(size), 1));
            Key(w, Qt::Key_F5);
            QCOMPARE(CurrentInput->Size(), size);
            // F3 hides and shows the input-source window, with its button in step.
            const bool shown = Form_Input->isVisible();
            Key(w, Qt::Key_F3);
            QCOMPARE(Form_Input->isVisible(), !shown);
            QCOMPARE(M()->Btn_InputSource->isChecked(), !shown);
            // If this pass hid the input window, it is shown again, so each pass starts with it
            // open.
            if (shown) {
                Key(M()->Btn_Output, Qt::Key_F3);
                QVERIFY(Form_Input->isVisible());
            }
        }
        // Esc closes a tool window and gives the main window the focus.
        M()->activateWindow();
        Form_Palette->activateWindow();
        // Activation is reported by the window system with a delay, so the test waits for it
        // before sending Esc.
        QTRY_VERIFY(Form_Palette->isActiveWindow());
        Key(Form_Palette->Image_Palette, Qt::Key_Escape);
        QVERIFY(!Form_Palette->isVisible());
        QVERIFY(!M()->Btn_ShowPalette->isChecked());
        QTRY_VERIFY(M()->isActiveWindow());
        Key(Form_Input->Edit_Offset, Qt::Key_Escape);
        QVERIFY(!Form_Input->isVisible());
        QVERIFY(!M()->Btn_InputSource->isChecked());
        // Esc in a tool window closes that window alone, while in the main window the same key
        // ends the program.
        QVERIFY(M()->isVisible());
    }

    void hotKeysWaitWhileABoxIsOpen()
    {
        // Starts at the value the test does not want, as does the size below, so the test also
        // fails if the hook never runs.
        bool wasChecked = true;
        int64_t sizeWhileOpen = 0;
        boxes_.whileOpen = [&] {
            // Shrinks the file while the box is open. If F5 were obeyed, the size read a few lines
            // on would be 100.
            WriteBytes(file_.toStdString(), std::vector<uint8_t>(100, 1));
            Key(M()->Btn_Output, Qt::Key_F3);
            Key(M()->Btn_Output, Qt::Key_F5);
            Key(M()->Btn_Output, Qt::Key_F2);
            Key(M()->Btn_Output, Qt::Key_Escape);
            // The states are captured here because they have to be judged while the box is still
            // open, not after it has returned.
            wasChecked = M()->Btn_InputSource->isChecked();
            sizeWhileOpen = CurrentInput->Size();
        };
        // Reaches the recording host, which runs the hook before it returns.
        ErrorBox(QStringLiteral("open"));
        QVERIFY(!wasChecked);
        QCOMPARE(sizeWhileOpen, kFileSize);
        QVERIFY(dialogs_.Names().isEmpty());
        QVERIFY(M()->isVisible());
        // Alt with a hot key is a system key, no hot key.
        boxes_.whileOpen = nullptr;
        Key(M()->Btn_Output, Qt::Key_F3, Qt::AltModifier);
        QVERIFY(!Form_Input->isVisible());
    }

    // --- mouse

    void pickTheRectangleAndThePalette()
    {
        TImage* img = M()->Image_Input;
        M()->ApplyZoom(img, 1);  // 2:1: control coordinates are twice the picture's
        QTest::qWait(10);
        // A rectangle of 100 x 10. Picking moves it by its first corner and tries to keep this
        // size.
        M()->OutPos1 = {50, 50};
        M()->OutPos2 = {149, 59};
        // (2040, 10) is picture point (1020, 5). The second corner would be 1020 + 99 = 1119 and
        // is cut to 1023; the row becomes 5 + 9 = 14. The lost width does not come back with later
        // picks.
        QTest::mousePress(img, Qt::LeftButton, {}, QPoint(2040, 10));
        QTest::mouseRelease(img, Qt::LeftButton, {}, QPoint(2040, 10));
        QCOMPARE(M()->OutPos1, (TPoint{1020, 5}));
        QCOMPARE(M()->OutPos2, (TPoint{1023, 14}));
        // The rectangle follows a move only while a button is down.
        QTest::mousePress(img, Qt::LeftButton, {}, QPoint(200, 100));
        // Row 301 halves to 150. Column -25 lies left of the picture and becomes 0.
        QTest::mouseMove(img, QPoint(-50, 301));
        QCOMPARE(M()->OutPos1, (TPoint{0, 150}));  // left of the picture: column 0
        QTest::mouseRelease(img, Qt::LeftButton, {}, QPoint(-50, 301));
        // No button is down any more, so this move must not pick.
        QTest::mouseMove(img, QPoint(400, 400));
        QCOMPARE(M()->OutPos1, (TPoint{0, 150}));
        // The right button sets the second corner, never before the first.
        QTest::mousePress(img, Qt::RightButton, {}, QPoint(-20, 20));
        QTest::mouseRelease(img, Qt::RightButton, {}, QPoint(-20, 20));
        QCOMPARE(M()->OutPos2, (TPoint{0, 150}));
        // Halved and rounded down to (50, 200). This lies beyond the first corner (0, 150), so it
        // is taken as it is.
        QTest::mousePress(img, Qt::RightButton, {}, QPoint(101, 401));
        QTest::mouseRelease(img, Qt::RightButton, {}, QPoint(101, 401));
        QCOMPARE(M()->OutPos2, (TPoint{50, 200}));

        M()->Btn_Palette->click();
        // Picture column 1000 is rounded down to a multiple of 16: 62 * 16 = 992.
        QTest::mousePress(img, Qt::LeftButton, {}, QPoint(2000, 40));
        QTest::mouseRelease(img, Qt::LeftButton, {}, QPoint(2000, 40));
        QCOMPARE(M()->PalPos, (TPoint{992, 20}));
        // Alt switches the rounding off, as it does for the pad keys, and column 1000 is kept.
        QTest::mousePress(img, Qt::LeftButton, Qt::AltModifier, QPoint(2000, 40));
        QTest::mouseRelease(img, Qt::LeftButton, Qt::AltModifier, QPoint(2000, 40));
        QCOMPARE(M()->PalPos, (TPoint{1000, 20}));
        M()->Btn_08bpp->click();
        // At 8 bpp the palette has 256 entries and is aligned to as many columns: 3 * 256 = 768.
        QTest::mousePress(img, Qt::LeftButton, {}, QPoint(2000, 40));
        QTest::mouseRelease(img, Qt::LeftButton, {}, QPoint(2000, 40));
        QCOMPARE(M()->PalPos, (TPoint{768, 20}));
        QCOMPARE(M()->OutPos2, (TPoint{50, 200}));  // the rectangle stays
    }

    void middleAndRightButtonsChangeTheModes()
    {
        TImage* img = M()->Image_Input;
        auto press = [&](Qt::MouseButton b, Qt::KeyboardModifiers mods = {}) {
            QTest::mousePress(img, b, mods, QPoint(10, 10));
            QTest::mouseRelease(img, b, mods, QPoint(10, 10));
        };
        // Kept to show that the right clicks below switch modes and do not also set the second
        // corner, which is their job in output selection.
        const TPoint p2 = M()->OutPos2;
        // The middle button walks the modes in a ring: output, palette, scroll, zoom and back to
        // output. Shift walks it the other way.
        press(Qt::MiddleButton);
        QCOMPARE(M()->InputMode, TInputMode::imPalette);
        QVERIFY(M()->Btn_Palette->isChecked());
        press(Qt::RightButton);  // in palette selection the right button is the middle one
        QCOMPARE(M()->InputMode, TInputMode::imInputScroll);
        QCOMPARE(M()->PalPos, (TPoint{0, 0}));
        press(Qt::RightButton);  // drag-scroll: to zoom
        QCOMPARE(M()->InputMode, TInputMode::imInputZoom);
        press(Qt::MiddleButton);
        QCOMPARE(M()->InputMode, TInputMode::imOutput);
        press(Qt::MiddleButton, Qt::ShiftModifier);
        QCOMPARE(M()->InputMode, TInputMode::imInputZoom);
        // Two steps back from zoom: first to scroll, then to palette.
        press(Qt::MiddleButton, Qt::ShiftModifier);
        press(Qt::MiddleButton, Qt::ShiftModifier);
        QCOMPARE(M()->InputMode, TInputMode::imPalette);
        // Shift reverses the right button as well, so palette selection goes back to output
        // selection.
        press(Qt::RightButton, Qt::ShiftModifier);
        QCOMPARE(M()->InputMode, TInputMode::imOutput);
        QCOMPARE(M()->OutPos2, p2);
        // The presses made in zoom mode have switched the mode without also zooming the picture.
        QCOMPARE(img->Tag, 0);

        // The output pane toggles without a redraw; beside its picture nothing happens.
        TImage* out = M()->Image_Output;
        QTest::mousePress(out, Qt::MiddleButton, {}, QPoint(5, 5));
        // Checked before the release, because the switch happens on the press.
        QCOMPARE(M()->OutputMode, TOutputMode::omOutputZoom);
        QTest::mouseRelease(out, Qt::MiddleButton, {}, QPoint(5, 5));
        QTest::mousePress(out, Qt::MiddleButton, {}, QPoint(5, 5));
        QTest::mouseRelease(out, Qt::MiddleButton, {}, QPoint(5, 5));
        QCOMPARE(M()->OutputMode, TOutputMode::omOutputScroll);
        QTest::mousePress(out, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(out, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(M()->OutputMode, TOutputMode::omOutputZoom);
        M()->ApplyZoom(out, -1);  // 512 x 128: room beside it
        QWidget* beside = M()->ScrollBox_Output->viewport();
        // The picture is 512 pixels wide now, so x = 600 in this pane is certain to lie beside it.
        QVERIFY(beside->width() > 600);
        QTest::mousePress(beside, Qt::MiddleButton, {}, QPoint(600, 20));
        QCOMPARE(M()->OutputMode, TOutputMode::omOutputZoom);
    }

    void zoomAroundThePressedPointAtEachExponent()
    {
        TImage* img = M()->Image_Input;
        QScrollArea* pane = M()->ScrollBox_Input;
        M()->Btn_InputZoom->click();
        // Starts at the smallest scale, 1:8: 1024 / 8 = 128 by 512 / 8 = 64.
        M()->ApplyZoom(img, -3);
        QCOMPARE(img->size(), QSize(128, 64));
        QCOMPARE(M()->StatusBar->PanelText(0), QStringLiteral("1:1"));  // ApplyZoom alone writes nothing
        const char* texts[] = {"1:4", "1:2", "1:1", "2:1", "4:1", "8:1"};
        // Six clicks lead from 1:8 up to 8:1. t is the exponent expected after the click, and t +
        // 2 indexes its text.
        for (int t = -2; t <= 3; ++t) {
            // The part of the picture that can be seen: all of it while it is smaller than the
            // pane, otherwise as much as the pane shows. The click goes three quarters into it,
            // off centre, so that centring has something to move.
            const QSize seen(std::min(img->width(), pane->viewport()->width()),
                             std::min(img->height(), pane->viewport()->height()));
            const QPoint at = Scroll(pane) + QPoint(seen.width() * 3 / 4, seen.height() * 3 / 4);
            QTest::mousePress(img, Qt::LeftButton, {}, at);
            QTest::mouseRelease(img, Qt::LeftButton, {}, at);
            QCOMPARE(img->Tag, t);
            // Shifting up by t + 3 and down by 3 avoids a negative shift. For t = -2 this is 1024
            // * 2 / 8 = 256, and for t = 3 it is 1024 * 64 / 8 = 8192.
            QCOMPARE(img->size(), QSize(1024 << (t + 3) >> 3, 512 << (t + 3) >> 3));
            // Zooming in doubles the pressed point's coordinate, and subtracting half the pane
            // centres it. In the first pass at.x is 96, so 192 minus half the pane is negative and
            // clamps to 0.
            QCOMPARE(Scroll(pane).x(), Clamp(2 * at.x() - pane->viewport()->width() / 2, pane->horizontalScrollBar()));
            QCOMPARE(Scroll(pane).y(), Clamp(2 * at.y() - pane->viewport()->height() / 2, pane->verticalScrollBar()));
            QCOMPARE(M()->StatusBar->PanelText(0), QString::fromLatin1(texts[t + 2]));
        }
        // Makes sure that the last passes really scrolled; expectations clamped to 0 throughout
        // would prove little.
        QVERIFY(Scroll(pane).x() > 0 && Scroll(pane).y() > 0);
        // At 8:1 a further step changes nothing at all.
        const QPoint scroll = Scroll(pane);
        // A marker text: had the program written 8:1 over 8:1, the old text would not reveal it.
        M()->StatusBar->SetPanelText(0, QStringLiteral("unchanged"));
        QTest::mousePress(img, Qt::LeftButton, {}, scroll + QPoint(5, 5));
        QTest::mouseRelease(img, Qt::LeftButton, {}, scroll + QPoint(5, 5));
        QCOMPARE(img->Tag, 3);
        QCOMPARE(Scroll(pane), scroll);
        QCOMPARE(M()->StatusBar->PanelText(0), QStringLiteral("unchanged"));
        // The right button zooms out around the point, halving it.
        const QPoint at = scroll + QPoint(101, 61);
        QTest::mousePress(img, Qt::RightButton, {}, at);
        QTest::mouseRelease(img, Qt::RightButton, {}, at);
        QCOMPARE(img->Tag, 2);
        // The point's coordinate is halved, since the picture shrinks to half its size, and then
        // centred as before.
        QCOMPARE(Scroll(pane).x(), Clamp(at.x() / 2 - pane->viewport()->width() / 2, pane->horizontalScrollBar()));
        QCOMPARE(Scroll(pane).y(), Clamp(at.y() / 2 - pane->viewport()->height() / 2, pane->verticalScrollBar()));
    }

    void pressBesideThePictureCountsTheScrollPosition()
    {
        QScrollArea* pane = M()->ScrollBox_Input;
        QWidget* beside = pane->viewport();
        M()->ApplyZoom(M()->Image_Input, -1);  // 512 x 256: room right of it, and rows to scroll
        QTest::qWait(10);
        QVERIFY(beside->width() > 600);
        // Scrolled down by 40 so that pane coordinates and picture coordinates differ.
        pane->verticalScrollBar()->setValue(40);
        QCOMPARE(Scroll(pane).y(), 40);
        M()->Btn_InputZoom->click();
        QTest::mousePress(beside, Qt::LeftButton, {}, QPoint(600, 100));
        QTest::mouseRelease(beside, Qt::LeftButton, {}, QPoint(600, 100));
        QCOMPARE(M()->Image_Input->Tag, 0);
        // The press at (600, 100) is (600, 140) once the scroll position is added, and zooming in
        // doubles it to (1200, 280). Without the 40 rows the second number would be 200.
        QCOMPARE(Scroll(pane).x(), Clamp(1200 - beside->width() / 2, pane->horizontalScrollBar()));
        QCOMPARE(Scroll(pane).y(), Clamp(280 - beside->height() / 2, pane->verticalScrollBar()));

        // A pick there: picture coordinates off the grid clamp.
        M()->Btn_Output->click();
        M()->ApplyZoom(M()->Image_Input, -1);
        QTest::qWait(10);
        pane->horizontalScrollBar()->setValue(0);
        pane->verticalScrollBar()->setValue(0);
        M()->OutPos1 = {0, 0};
        M()->OutPos2 = {9, 9};
        // At half size, (600, 10) stands for (1200, 20); the column is off the grid and becomes
        // 1023.
        QTest::mousePress(beside, Qt::LeftButton, {}, QPoint(600, 10));
        QTest::mouseRelease(beside, Qt::LeftButton, {}, QPoint(600, 10));
        QCOMPARE(M()->OutPos1, (TPoint{1023, 20}));
        pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
        const int v = Scroll(pane).y();
        // Requires a scroll position large enough that leaving it out would give a clearly
        // different row.
        QVERIFY(v > 20);
        // Column 520 doubles to 1040 and is cut to 1023, while the row counts the scrolled part
        // before doubling.
        QTest::mousePress(beside, Qt::LeftButton, {}, QPoint(520, 150));
        QTest::mouseRelease(beside, Qt::LeftButton, {}, QPoint(520, 150));
        QCOMPARE(M()->OutPos1, (TPoint{1023, (150 + v) * 2}));
    }

    void dragScrollFollowsThePointerWithinTheScrollRange()
    {
        WholeGridOutput();
        TImage* out = M()->Image_Output;
        QScrollArea* pane = M()->ScrollBox_Output;
        QCOMPARE(out->size(), QSize(2048, 512));
        QScrollBar* h = pane->horizontalScrollBar();
        QScrollBar* v = pane->verticalScrollBar();
        // The pane must have enough room to scroll for the moves below, or clamping would hide
        // their exact distances.
        QVERIFY(h->maximum() > 300 && v->maximum() > 100);
        h->setValue(100);
        v->setValue(50);
        const QPoint start(400, 150);
        // The start is remembered in screen coordinates, because the picture itself shifts under
        // the pointer while it is dragged.
        const QPoint global = out->mapToGlobal(start);
        QTest::mousePress(out, Qt::LeftButton, {}, start);
        QCOMPARE(M()->DragImage(), out);
        QVERIFY(QGuiApplication::overrideCursor());
        // Presses are ignored while the pane drags.
        QTest::mousePress(out, Qt::RightButton, {}, start);
        QCOMPARE(M()->OutputMode, TOutputMode::omOutputScroll);
        // Converts at the time of each call: after a scroll the same screen point has other
        // picture coordinates.
        auto moveTo = [&](QPoint g) { QTest::mouseMove(out, out->mapFromGlobal(g)); };
        // The picture follows the pointer, so moving left and up raises the scroll values: 100 +
        // 30 = 130 and 50 + 20 = 70.
        moveTo(global + QPoint(-30, -20));
        QCOMPARE(Scroll(pane), QPoint(130, 70));
        // Distances count from the press, not from the previous move: 100 - 10 = 90 and 50 - 5 =
        // 45.
        moveTo(global + QPoint(10, 5));
        QCOMPARE(Scroll(pane), QPoint(90, 45));
        // Far beyond the pane: the position stays where the confinement ends.
        moveTo(global + QPoint(-50000, -50000));
        QCOMPARE(Scroll(pane), QPoint(h->maximum(), v->maximum()));
        moveTo(global + QPoint(50000, 50000));
        QCOMPARE(Scroll(pane), QPoint(0, 0));
        // Returning to the starting point restores (100, 50) exactly, so being stopped at either
        // end has left no offset behind.
        moveTo(global);
        QCOMPARE(Scroll(pane), QPoint(100, 50));
        // A release of another button ends the drag too.
        QTest::mouseRelease(out, Qt::RightButton, {}, start);
        QVERIFY(!M()->DragImage());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(out->cursor().shape(), Qt::BitmapCursor);
        // The left button is not yet released here, but the drag is over and the move must not
        // scroll.
        moveTo(global + QPoint(-30, -20));
        QCOMPARE(Scroll(pane), QPoint(100, 50));
        QTest::mouseRelease(out, Qt::LeftButton, {}, start);
    }

    void dragOnANarrowPictureHoldsThatAxis()
    {
        M()->Btn_InputScroll->click();
        TImage* img = M()->Image_Input;
        M()->ApplyZoom(img, -1);  // 512 x 256 in a pane wider than it and less high
        QTest::qWait(10);
        QScrollArea* pane = M()->ScrollBox_Input;
        QScrollBar* v = pane->verticalScrollBar();
        QVERIFY(v->maximum() > 20);
        v->setValue(10);
        const QPoint start(300, 100);
        QTest::mousePress(img, Qt::LeftButton, {}, start);
        const QPoint global = img->mapToGlobal(start);
        // The picture fits across the pane, so 300 pixels to the left scroll nothing, while 5
        // pixels up give 10 + 5 = 15.
        QTest::mouseMove(img, img->mapFromGlobal(global + QPoint(-300, -5)));
        QCOMPARE(Scroll(pane), QPoint(0, 15));
        QTest::mouseMove(img, img->mapFromGlobal(global + QPoint(0, 10000)));
        QCOMPARE(Scroll(pane).y(), 0);
        QTest::mouseMove(img, img->mapFromGlobal(global + QPoint(0, -10000)));
        QCOMPARE(Scroll(pane).y(), v->maximum());
        QTest::mouseRelease(img, Qt::LeftButton, {}, start);
        QVERIFY(!M()->DragImage());
        // After a drag the area beside the picture shows the arrow until the mode changes.
        QCOMPARE(pane->viewport()->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(img->cursor().shape(), Qt::BitmapCursor);

        // A drag started beside the picture ends with its release there.
        QWidget* beside = pane->viewport();
        QTest::mousePress(beside, Qt::LeftButton, {}, QPoint(600, 50));
        // The drag belongs to the pane's picture even though the viewport received the press.
        QCOMPARE(M()->DragImage(), img);
        QTest::mouseRelease(beside, Qt::LeftButton, {}, QPoint(600, 50));
        QVERIFY(!M()->DragImage());
    }

    void dragEndsWhenTheWindowLosesActivationOrAHotKeyRuns()
    {
        WholeGridOutput();
        TImage* out = M()->Image_Output;
        M()->activateWindow();
        // The window has to be active first; otherwise there would be no deactivation to end the
        // drag.
        QTRY_VERIFY(M()->isActiveWindow());
        QTest::mousePress(out, Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(M()->DragImage(), out);
        Form_Palette->show();
        Form_Palette->activateWindow();
        QTRY_VERIFY(!M()->DragImage());
        QVERIFY(!QGuiApplication::overrideCursor());
        // The button is released after the drag has already ended, as a user would do it, before
        // the next press.
        QTest::mouseRelease(out, Qt::LeftButton, {}, QPoint(300, 100));

        QTest::mousePress(out, Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(M()->DragImage(), out);
        // The hot key ends the drag and is still carried out, so the dialog name is expected as
        // well.
        Key(M()->Btn_Output, Qt::Key_F2);  // opens the save dialog
        QVERIFY(!M()->DragImage());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(dialogs_.Names(), QStringList{"DialogSave_Output"});
        QTest::mouseRelease(out, Qt::LeftButton, {}, QPoint(300, 100));
    }

    // --- wheel

    void wheelScrollsThePaneUnderThePointer()
    {
        WholeGridOutput();
        QScrollArea* out = M()->ScrollBox_Output;
        out->horizontalScrollBar()->setValue(200);
        out->verticalScrollBar()->setValue(100);
        // Adding the scroll position turns a spot 20 pixels in and 10 down from the pane's corner
        // into picture coordinates, so the point is on the visible part.
        const QPoint overOutput = M()->Image_Output->mapToGlobal(Scroll(out) + QPoint(20, 10));
        QCOMPARE(QApplication::widgetAt(overOutput), static_cast<QWidget*>(M()->Image_Output));
        // The focus sits on a tool button or in the other pane: the wheel still goes there.
        M()->Btn_Output->setFocus();
        // Sent to the focused button, but positioned over the output picture. One notch towards
        // the user scrolls down 64 pixels: 100 + 64 = 164.
        Wheel(M()->Btn_Output, overOutput, -120);
        QCOMPARE(Scroll(out), QPoint(200, 164));
        // A delta of 1 scrolls back the full 64, so the direction counts and not the amount.
        Wheel(M()->ScrollBox_Input, overOutput, 1);
        QCOMPARE(Scroll(out), QPoint(200, 100));
        // Six notches in one event are still one step, and Shift turns it sideways: 200 - 64 =
        // 136.
        Wheel(M()->Image_Input, overOutput, 720, Qt::ShiftModifier);
        QCOMPARE(Scroll(out), QPoint(136, 100));
        Wheel(M()->Image_Output, overOutput, -120, Qt::ShiftModifier);
        QCOMPARE(Scroll(out), QPoint(200, 100));
        const QPoint inputBefore = Scroll(M()->ScrollBox_Input);
        // Over the tool bar the wheel is left to Qt: no pane moves.
        const QPoint overBar = M()->ToolBar->mapToGlobal(QPoint(700, 10));
        QCOMPARE(QApplication::widgetAt(overBar), static_cast<QWidget*>(M()->ToolBar));
        // The tool bar's items take up 617 pixels, so x = 700 is past them on the bar itself.
        Wheel(M()->ToolBar, overBar, -120);
        QCOMPARE(Scroll(out), QPoint(200, 100));
        QCOMPARE(Scroll(M()->ScrollBox_Input), inputBefore);
        // Over a tool window the wheel goes to that window's widget.
        Form_Palette->show();
        Form_Palette->move(320, 650);  // beside the main window, on the screen
        QTest::qWait(20);
        // A local object is enough: Qt drops an event filter when the filter object is destroyed,
        // before cleanup takes the windows down.
        WheelCounter counter;
        Form_Palette->Image_Palette->installEventFilter(&counter);
        const QPoint overPalette = Form_Palette->Image_Palette->mapToGlobal(QPoint(20, 20));
        QCOMPARE(QApplication::widgetAt(overPalette), static_cast<QWidget*>(Form_Palette->Image_Palette));
        // Delivered to the output picture with the pointer over the palette. A count of exactly 1
        // shows that it was passed on once and not repeated.
        Wheel(M()->Image_Output, overPalette, -120);
        QCOMPARE(counter.count, 1);
        QCOMPARE(Scroll(out), QPoint(200, 100));
    }

    // --- closing (last: each ends the program's windows)

    void altF4InAToolWindowEndsTheProgram()
    {
        Form_Input->show();
        // The key goes to a tool window, yet it is the main window that has to disappear.
        Key(Form_Input->Edit_Offset, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!M()->isVisible());
        // Closing this way also saves the settings, in the directory given to InitUnits.
        QVERIFY(std::filesystem::exists(dir_->File("Tilmo.ini")));
    }

    void escInTheMainWindowEndsTheProgram()
    {
        Key(M()->Btn_Output, Qt::Key_Escape);
        QVERIFY(!M()->isVisible());
        QVERIFY(std::filesystem::exists(dir_->File("Tilmo.ini")));
    }
};

// Provides main with a QApplication, which the widgets need. The generated code for the Q_OBJECT
// class is included below, since the class is defined in this source file and not in a header.
QTEST_MAIN(InteractionWindowTest)
#include "MainWindowInteractionTest.moc"
