// The settings keys applied to real widgets: placement, font, radio buttons.
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include "platform/Error.h"
#include "viewer/ui/SettingsWidgets.h"

using tilmo::TINI;

// Moves placement, fonts and radio state between a TINI and live widgets, in both directions. A
// test either loads a short text into the [Form_Test] section and reads it into a widget, or
// writes a widget out and compares the resulting text or values. Reads and writes work on the
// TINI's current section, so one must be selected first: Load does that, and the maximised-window
// test, which starts from an empty TINI, does it itself. Widgets and TINI are local to each test,
// so nothing carries over.
class IniGuiTest : public QObject {
    Q_OBJECT

    static void Load(TINI& ini, const char* lines)
    {
        ini.LoadFromText(std::string("[Form_Test]\r\n") + lines);
        ini.SetSection("Form_Test");
    }

    static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void placementOnTheScreenIsTakenAsItIs()
    {
        QWidget w;
        w.setGeometry(100, 100, 200, 150);
        TINI ini;
        Load(ini, "Pos=10,20\r\nSize=300,200\r\n");
        tilmo::ReadPlacement(w, ini);
        QCOMPARE(w.geometry(), QRect(10, 20, 300, 200));
    }

    void absentKeysLeaveTheDesignedPlacementAndFont()
    {
        QWidget w;
        w.setGeometry(-5000, 100, 200, 150);  // even a designed placement that is off the screen
        const QFont designed = w.font();
        TINI ini;
        Load(ini, "Other=1\r\n");
        tilmo::ReadPlacement(w, ini);
        QCOMPARE(w.geometry(), QRect(-5000, 100, 200, 150));
        QCOMPARE(w.font(), designed);
        // Qt sets this attribute when a widget gets a font of its own, which would then no longer
        // fully follow its parent or the application.
        QVERIFY(!w.testAttribute(Qt::WA_SetFont));
    }

    void aWindowOffEveryScreenComesBackAndAHugeOneShrinks()
    {
        const QRect screen = Screen();
        QWidget w;
        TINI ini;
        // Too far right and too far up at once, so both axes must be corrected; the size fits and
        // has to survive.
        Load(ini, "Pos=50000,-40000\r\nSize=300,200\r\n");
        tilmo::ReadPlacement(w, ini);
        QVERIFY2(screen.contains(w.geometry()), qPrintable(QString("%1,%2").arg(w.x()).arg(w.y())));
        QCOMPARE(w.size(), QSize(300, 200));

        Load(ini, "Pos=0,0\r\nSize=100000,100000\r\n");
        tilmo::ReadPlacement(w, ini);
        QVERIFY(screen.contains(w.geometry()));
        // The size is cut to exactly the available area, so the only position that keeps it on the
        // screen is that area's top left corner.
        QCOMPARE(w.size(), screen.size());
    }

    void whatWasReadBeforeABadValueIsApplied()
    {
        QWidget w;
        w.setGeometry(100, 100, 200, 150);
        TINI ini;
        Load(ini, "Pos=10,20\r\nSize=300,x\r\nFont.Size=30\r\n");
        QVERIFY_THROWS_EXCEPTION(plat::Error, tilmo::ReadPlacement(w, ini));
        QCOMPARE(w.geometry(), QRect(10, 20, 300, 150));  // the width came before the bad height
        // The font keys are read after Size, so the exception leaves them unapplied.
        QVERIFY(w.font().pointSize() != 30);
    }

    void fontKeys()
    {
        QWidget w;
        TINI ini;
        // Style names match in any case, and the unknown name Wide is skipped without an error.
        Load(ini, "Font.Name=Courier\r\nFont.Size=13\r\nFont.Style=italic,BOLD,Wide\r\n");
        tilmo::ReadPlacement(w, ini);
        QCOMPARE(w.font().family(), QString("Courier"));
        QCOMPARE(w.font().pointSize(), 13);
        QVERIFY(w.font().bold() && w.font().italic());
        QVERIFY(!w.font().underline() && !w.font().strikeOut());

        QFont f("Tahoma", 8);
        f.setUnderline(true);
        f.setStrikeOut(true);
        // Clear drops the keys but keeps the selected section, as the [Form_Test] header in the
        // text below shows.
        ini.Clear();
        tilmo::WriteFont(f, ini);
        QCOMPARE(QString::fromStdString(ini.SaveToText()),
                 QString("[Form_Test]\r\nFont.Name=Tahoma\r\nFont.Size=8\r\nFont.Style=Strikeout,Underline\r\n"));
        // Every attribute starts out different. Bold must be switched off because Font.Style lists
        // the whole set of styles and does not add to the old ones.
        QFont back("Other", 20);
        back.setBold(true);
        tilmo::ReadFont(back, ini);
        QCOMPARE(back.family(), QString("Tahoma"));
        QCOMPARE(back.pointSize(), 8);
        QVERIFY(!back.bold() && back.underline() && back.strikeOut());
    }

    void aMaximisedWindowWritesItsNormalBounds()
    {
        const QRect screen = Screen();
        QWidget w;
        const QRect normal(screen.x() + 50, screen.y() + 60, 400, 300);
        w.setGeometry(normal);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showMaximized();
        // Maximising is asynchronous. Until the geometry has really changed, writing the current
        // bounds would give the same numbers as writing the normal ones.
        QTRY_VERIFY(w.isMaximized() && w.geometry() != normal);
        TINI ini;
        ini.SetSection("Form_Test");
        tilmo::WritePlacement(w, ini);
        int32_t v = 0;
        QVERIFY(ini.ReadList("Pos"));
        QCOMPARE(ini.Values, (std::vector<std::string>{std::to_string(normal.x()), std::to_string(normal.y())}));
        QVERIFY(ini.ReadList("Size"));
        QCOMPARE(ini.Values, (std::vector<std::string>{"400", "300"}));
        QVERIFY(ini.ReadInteger("Font.Size", v));

        // A window in its normal state writes what it shows.
        QWidget plain;
        // The shift by (7, 9) makes these values differ from the ones just written, so leftovers
        // cannot pass.
        plain.setGeometry(normal.translated(7, 9));
        ini.Clear();
        tilmo::WritePlacement(plain, ini);
        QVERIFY(ini.ReadList("Pos"));
        QCOMPARE(ini.Values,
                 (std::vector<std::string>{std::to_string(normal.x() + 7), std::to_string(normal.y() + 9)}));
    }

    void radioKeys()
    {
        QWidget w;
        // Radio buttons with the same parent exclude each other, so checking one clears the other.
        QRadioButton line(&w), window(&w);
        line.setObjectName("RBtn_Line");
        window.setObjectName("RBtn_Window");
        window.setChecked(true);
        TINI ini;
        Load(ini, "RBtn_Line.Checked=True\r\nRBtn_Window.Checked=False\r\n");
        tilmo::ReadRadio(line, ini);
        tilmo::ReadRadio(window, ini);
        QVERIFY(line.isChecked());
        QVERIFY(!window.isChecked());  // cleared by its group, not by its own key

        ini.Clear();
        tilmo::WriteRadio(line, ini);
        tilmo::WriteRadio(window, ini);
        QCOMPARE(QString::fromStdString(ini.SaveToText()),
                 QString("[Form_Test]\r\nRBtn_Line.Checked=True\r\nRBtn_Window.Checked=False\r\n"));
    }
};

QTEST_MAIN(IniGuiTest)
#include "SettingsWidgetsTest.moc"
