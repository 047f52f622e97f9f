#pragma once
// The main window's status bar: six fixed panels, the first two centred.
#include <QStatusBar>
#include <array>

class QLabel;

namespace tilmo {

class TStatusBar : public QStatusBar {
public:
    static constexpr int kPanelCount = 6;
    static constexpr std::array<int, kPanelCount> kPanelWidths{32, 32, 112, 160, 176, 50};

    explicit TStatusBar(QWidget* parent = nullptr);

    // Panels outside 0..5 are ignored (PanelText gives an empty text).
    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;
    QLabel* Panel(int panel) const;

private:
    std::array<QLabel*, kPanelCount> panels_{};
};

}  // namespace tilmo
