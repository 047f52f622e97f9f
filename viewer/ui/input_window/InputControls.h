#pragma once
// The list views and the path field of the input-source window: Qt's own
// controls with the key and double-click handlers that the window hangs on
// them. A key handler gets the virtual-key code; setting it to 0 consumes
// the key, setting another code hands that key to the control instead.
#include <QLineEdit>
#include <QTreeWidget>
#include <functional>

namespace tilmo {

using TKeyHandler = std::function<void(int& key, Qt::KeyboardModifiers shift)>;

class TListView : public QTreeWidget {
public:
    explicit TListView(QWidget* parent = nullptr);

    TKeyHandler OnKeyDown;
    std::function<void()> OnDblClick;

    // Index of the selected row, -1 for none.
    int ItemIndex() const;
    // Focuses, selects and scrolls to a row.
    void FocusRow(QTreeWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TKeyEdit : public QLineEdit {
public:
    explicit TKeyEdit(QWidget* parent = nullptr) : QLineEdit(parent) { }

    TKeyHandler OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tilmo
