/*
 * Lays out a row of fixed-width labels and keeps a pointer to each, so that all later reads and
 * writes by panel number pass through one range-checked lookup, Panel.
 */
#include "viewer/ui/StatusBar.h"

#include <QLabel>

namespace tilmo {

namespace {
// What the panels show until the first redraw writes them.
const char* const kDesignTexts[TStatusBar::kPanelCount] = {
    "1:1", "1:1", " file offset: 2569183", " output: 1024, 512, 1024x512", " output palette: 1024, 512, 256x1", "",
};
}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kDesignTexts[i]), this);
        // Without this QLabel guesses the format and could take a text with tags in it for markup.
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(kPanelWidths[static_cast<size_t>(i)]);
        label->setAlignment((i < 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        addWidget(label);
        panels_[static_cast<size_t>(i)] = label;
    }
}

QLabel* TStatusBar::Panel(int panel) const
{
    // The range test must come before the index: the array access itself checks nothing.
    return panel >= 0 && panel < kPanelCount ? panels_[static_cast<size_t>(panel)] : nullptr;
}

void TStatusBar::SetPanelText(int panel, const QString& text)
{
    if (QLabel* label = Panel(panel))
        label->setText(text);
}

QString TStatusBar::PanelText(int panel) const
{
    const QLabel* label = Panel(panel);
    return label ? label->text() : QString();
}

}  // namespace tilmo
