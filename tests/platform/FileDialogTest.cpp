// Qt's own file dialog as the real host runs it for a request: the offered
// name, the default suffix and the overwrite question.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/FileFilter.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/TempDir.h"

namespace {

// While the dialog is open: act on it once, then answer every question box
// with Yes, noting that one was asked. The timer lives as long as the test
// keeps what this returns, so no tick reaches a later test.
std::unique_ptr<QTimer> WhileOpen(const std::function<void(QFileDialog*)>& act, bool& asked)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [act, &asked, acted = false]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = true;
            box->button(QMessageBox::Yes)->click();
        } else if (auto* dlg = qobject_cast<QFileDialog*>(modal); dlg && !acted) {
            acted = true;
            act(dlg);
        }
    });
    timer->start();
    return timer;
}

plat::FileDialogRequest BitmapSave(const std::string& folder)
{
    plat::FileDialogRequest r;
    r.kind = plat::FileDialogRequest::Kind::Save;
    r.name = "save_file";
    r.folder = folder;
    r.nameFilters = plat::FilterToNameFilters(QStringLiteral("Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|All files (*)|*"));
    r.defaultSuffix = "bmp";
    return r;
}

}  // namespace

class FileDialogTest : public QObject {
    Q_OBJECT
private slots:
    void aNameTypedWithoutExtensionTakesTheDefaultSuffix()
    {
        testsupport::TempDir dir;
        bool asked = false;
        QString shownName;
        const auto answering = WhileOpen(
            [&](QFileDialog* dlg) {
                shownName = dlg->objectName();
                dlg->selectFile(QStringLiteral("pic"));
                QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
            },
            asked);
        const plat::FileDialogAnswer answer = plat::ShowFileDialog(BitmapSave(dir.Path().string()), nullptr);
        QVERIFY(answer.confirmed);
        QCOMPARE(answer.fileName, dir.File("pic.bmp"));
        QCOMPARE(answer.filterIndex, 1);
        QCOMPARE(shownName, QStringLiteral("save_file"));
        QVERIFY(!asked);
    }

    void anExistingFileIsQuestionedOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("confirmOverwrite");
        QTest::newRow("asks") << true;
        QTest::newRow("never asks") << false;
    }
    void anExistingFileIsQuestionedOnlyWhenAsked()
    {
        QFETCH(bool, confirmOverwrite);
        testsupport::TempDir dir;
        testsupport::WriteText(dir.File("old.bmp"), "BM");
        plat::FileDialogRequest request = BitmapSave(dir.Path().string());
        request.confirmOverwrite = confirmOverwrite;
        request.fileName = "old.bmp";
        bool asked = false;
        const auto answering = WhileOpen(
            [](QFileDialog* dlg) { QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection); }, asked);
        const plat::FileDialogAnswer answer = plat::ShowFileDialog(request, nullptr);
        QVERIFY(answer.confirmed);
        QCOMPARE(answer.fileName, dir.File("old.bmp"));
        QCOMPARE(asked, confirmOverwrite);
        QVERIFY(!plat::ModalDialogOpen());
    }
};

QTEST_MAIN(FileDialogTest)
#include "FileDialogTest.moc"
