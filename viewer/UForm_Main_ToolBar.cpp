// The main window's tool bar.
#include <QButtonGroup>
#include <QToolBar>
#include <QToolButton>

#include "platform/gui/Guard.h"
#include "viewer/UForm_Main.h"

namespace tilmo {

// Buttons appear on the bar in the order they are created here, so moving a call moves the button.
// The click connections come last, once every button pointer is set.
void TForm_Main::CreateToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFixedHeight(38);
    auto button = [this](const char* name, const char* hint, bool checkable) {
        auto* b = new QToolButton(ToolBar);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(hint));
        // The caption is the object name without its four-character "Btn_" prefix: "Btn_04bpp"
        // shows "04bpp". A name with another prefix length would be cut wrongly.
        b->setText(QLatin1String(name).mid(4));
        b->setCheckable(checkable);
        b->setFixedSize(39, 38);
        ToolBar->addWidget(b);
        return b;
    };
    // Makes the buttons mutually exclusive and checks the first, so the list must not be empty.
    // The first of each group has to match the initial BPP, InputMode and OutputMode of the form:
    // 4 bpp, output selection and output scroll.
    auto group = [this](std::initializer_list<QToolButton*> buttons) {
        auto* g = new QButtonGroup(this);
        g->setExclusive(true);
        for (QToolButton* b : buttons)
            g->addButton(b);
        (*buttons.begin())->setChecked(true);
    };
    Btn_InputSource = button("Btn_InputSource", "select input source (F3)", true);
    Btn_Reload = button("Btn_Reload", "reload input file (F5)", false);
    Btn_SaveInput = button("Btn_SaveInput", "save input bitmap", false);
    Btn_SaveOutput = button("Btn_SaveOutput", "save output bitmap (F2)", false);
    ToolBar->addSeparator();
    Btn_ShowPalette = button("Btn_ShowPalette", "show palette window", true);
    ToolBar->addSeparator();
    Btn_04bpp = button("Btn_04bpp", "4 bpp", true);
    Btn_08bpp = button("Btn_08bpp", "8 bpp", true);
    Btn_15bpp = button("Btn_15bpp", "15 bpp", true);
    Btn_24bpp = button("Btn_24bpp", "24 bpp", true);
    group({Btn_04bpp, Btn_08bpp, Btn_15bpp, Btn_24bpp});
    ToolBar->addSeparator();
    Btn_Output = button("Btn_Output", "change output selection", true);
    Btn_Palette = button("Btn_Palette", "change palette selection", true);
    Btn_InputScroll = button("Btn_InputScroll", "input scroll mode", true);
    Btn_InputZoom = button("Btn_InputZoom", "input zoom mode", true);
    group({Btn_Output, Btn_Palette, Btn_InputScroll, Btn_InputZoom});
    ToolBar->addSeparator();
    Btn_OutputScroll = button("Btn_OutputScroll", "output scroll mode", true);
    Btn_OutputZoom = button("Btn_OutputZoom", "output zoom mode", true);
    group({Btn_OutputScroll, Btn_OutputZoom});

    // Takes a member function pointer and drops the checked flag that clicked carries. Handlers
    // run inside plat::Guarded rather than directly from Qt's signal.
    auto on = [this](QToolButton* b, auto handler) {
        connect(b, &QToolButton::clicked, this, [this, handler] { plat::Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(Btn_InputSource, &TForm_Main::GUI_ClickInput);
    on(Btn_Reload, &TForm_Main::GUI_ClickReload);
    on(Btn_ShowPalette, &TForm_Main::GUI_ClickPalette);
    // GUI_ClickBPP needs to know its sender, so these four have their own connection, with b
    // captured by value to keep each button's own pointer.
    for (QToolButton* b : {Btn_04bpp, Btn_08bpp, Btn_15bpp, Btn_24bpp})
        connect(b, &QToolButton::clicked, this, [this, b] { plat::Guarded([this, b] { GUI_ClickBPP(b); }); });
}

}  // namespace tilmo
