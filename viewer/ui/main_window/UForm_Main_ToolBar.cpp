// The main window's tool bar: its buttons, separators and handlers.
#include <QButtonGroup>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>

#include "platform/gui/Guard.h"
#include "viewer/ui/main_window/ToolBarGlyphs.h"
#include "viewer/ui/main_window/UForm_Main.h"

namespace tilmo {

namespace {

constexpr int kButtonW = 39, kButtonH = 38, kBarH = 38, kSeparatorW = 8;

// Buttons sit edge to edge and separators are 8 pixels wide, whatever the
// application style would add around tool-bar items.
class TToolBarStyle : public QProxyStyle {
public:
    // Four metrics are forced to 0 and the separator gets its fixed width; the rest still come
    // from the application style, so the bar otherwise looks native.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_ToolBarItemSpacing:
        case PM_ToolBarItemMargin:
        case PM_ToolBarFrameWidth:
        case PM_ToolBarHandleExtent: return 0;
        case PM_ToolBarSeparatorExtent: return kSeparatorW;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

}  // namespace

void TForm_Main::CreateToolBar()
{
    // The icons must exist before the first button is made, since button() indexes this list.
    // Twelve glyphs serve fifteen buttons: 2, 10 and 11 are each used twice.
    for (int i = 0; i < 12; ++i)
        ImageList << QIcon(QPixmap::fromImage(ToolBarGlyph(i)));

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* style = new TToolBarStyle;
    // QWidget::setStyle does not take ownership. Making the bar the parent ties the style's
    // lifetime to it, so the style is deleted with the bar.
    style->setParent(ToolBar);
    ToolBar->setStyle(style);
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setIconSize(QSize(kGlyph, kGlyph));
    ToolBar->setFixedHeight(kBarH);

    // Creates a button and appends it to the bar, so the order of the calls below is the order on
    // screen. The bar owns the button; the members only point to it.
    auto button = [this](const char* name, int glyph, const char* hint, bool checkable) {
        auto* b = new QToolButton(ToolBar);
        b->setObjectName(QLatin1String(name));
        b->setIcon(ImageList[glyph]);
        b->setIconSize(QSize(kGlyph, kGlyph));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        b->setToolTip(QLatin1String(hint));
        b->setCheckable(checkable);
        b->setFixedSize(kButtonW, kButtonH);
        ToolBar->addWidget(b);
        return b;
    };
    auto separator = [this](const char* name) {
        QAction* a = ToolBar->addSeparator();
        a->setObjectName(QLatin1String(name));
        // addSeparator returns an action, not a widget. The widget that draws it is looked up here
        // to fix its size, and the lookup can return null.
        if (QWidget* w = ToolBar->widgetForAction(a)) {
            w->setObjectName(QLatin1String(name));
            w->setFixedSize(kSeparatorW, kButtonH);
        }
    };
    // Exactly one button of a group is down; the first one until the
    // settings choose another.
    auto group = [this](std::initializer_list<QToolButton*> buttons) {
        // The group only links the buttons' checked states and has no look of its own. The form is
        // its parent and deletes it.
        auto* g = new QButtonGroup(this);
        g->setExclusive(true);
        for (QToolButton* b : buttons)
            g->addButton(b);
        (*buttons.begin())->setChecked(true);
    };

    // Checkable but in no group, so it goes up and down independently of the others;
    // Btn_ShowPalette works the same way.
    Btn_InputSource = button("Btn_InputSource", 0, "select input source (F3)", true);
    Btn_Reload = button("Btn_Reload", 1, "reload input file (F5)", false);
    Btn_SaveInput = button("Btn_SaveInput", 2, "save input bitmap", false);
    Btn_SaveOutput = button("Btn_SaveOutput", 2, "save output bitmap (F2)", false);
    separator("Btn_Separator1");
    Btn_ShowPalette = button("Btn_ShowPalette", 3, "show palette window", true);
    separator("Btn_Separator2");
    Btn_04bpp = button("Btn_04bpp", 4, "4 bpp", true);
    Btn_08bpp = button("Btn_08bpp", 5, "8 bpp", true);
    Btn_15bpp = button("Btn_15bpp", 6, "15 bpp", true);
    Btn_24bpp = button("Btn_24bpp", 7, "24 bpp", true);
    // The first button listed is the one that starts down, here 4 bpp, which matches the default
    // index 0 in LoadSettings.
    group({Btn_04bpp, Btn_08bpp, Btn_15bpp, Btn_24bpp});
    separator("Btn_Separator4");
    Btn_Output = button("Btn_Output", 8, "change output selection", true);
    Btn_Palette = button("Btn_Palette", 9, "change palette selection", true);
    Btn_InputScroll = button("Btn_InputScroll", 10, "input scroll mode", true);
    Btn_InputZoom = button("Btn_InputZoom", 11, "input zoom mode", true);
    group({Btn_Output, Btn_Palette, Btn_InputScroll, Btn_InputZoom});
    separator("Btn_Separator5");
    Btn_OutputScroll = button("Btn_OutputScroll", 10, "output scroll mode", true);
    Btn_OutputZoom = button("Btn_OutputZoom", 11, "output zoom mode", true);
    group({Btn_OutputScroll, Btn_OutputZoom});

    // Connects to clicked, which setChecked does not emit, so code that only updates a button's
    // state does not run its handler. The handler runs inside plat::Guarded because Qt does not
    // support exceptions leaving a slot.
    auto on = [this](QToolButton* b, void (TForm_Main::*handler)()) {
        connect(b, &QToolButton::clicked, this,
                [this, handler] { plat::Guarded([this, handler] { (this->*handler)(); }); });
    };
    // Same as on(), but hands the clicked button to the handler, so one handler serves a whole
    // group and tells the choice by the pointer. The lambdas capture b and handler by value
    // because they outlive this function.
    auto onSender = [this](QToolButton* b, void (TForm_Main::*handler)(QToolButton*)) {
        connect(b, &QToolButton::clicked, this,
                [this, b, handler] { plat::Guarded([this, b, handler] { (this->*handler)(b); }); });
    };
    on(Btn_InputSource, &TForm_Main::GUI_ClickInput);
    on(Btn_Reload, &TForm_Main::GUI_ClickReload);
    on(Btn_SaveInput, &TForm_Main::GUI_ClickSaveInput);
    on(Btn_SaveOutput, &TForm_Main::GUI_ClickSaveOutput);
    on(Btn_ShowPalette, &TForm_Main::GUI_ClickPalette);
    // In an exclusive group, clicking the button that is already down leaves it down but still
    // emits clicked, so these handlers can be called with the current choice.
    for (QToolButton* b : {Btn_04bpp, Btn_08bpp, Btn_15bpp, Btn_24bpp})
        onSender(b, &TForm_Main::GUI_ClickBPP);
    for (QToolButton* b : {Btn_Output, Btn_Palette, Btn_InputScroll, Btn_InputZoom})
        onSender(b, &TForm_Main::GUI_ClickInputMode);
    for (QToolButton* b : {Btn_OutputScroll, Btn_OutputZoom})
        onSender(b, &TForm_Main::GUI_ClickOutputMode);
}

}  // namespace tilmo
