// MenuWidgets.cpp -- making the menu's widgets from their table rows
#include "screens/MenuWidgets.h"

#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cVector3.h"

namespace menu
{
namespace
{
// Builds the menu's images, texts and buttons from look rows, so that the pages only give a
// parent, a name, a place and a caption. Each maker creates the widget, names it, attaches it to
// its parent, applies the look and returns it for further changes. The name is set before
// attaching because children draw in name order.
constexpr cTextLook kPlateTitleLook{"menufont_02", 64, 64, 0, 1, 0xFF404000, 0xFF202010, 0};
} // namespace

ciImagePanel* MakeImage(cInterfaceObject* parent, const char* name, const char* texture, float x, float y)
{
    auto* panel = new ciImagePanel();
    panel->SetName(name);
    panel->AttachTo(parent);
    panel->SetImage(texture, false);
    panel->SetLocation(x, y);
    return panel;
}

// The share applies to the present width, so calls add up: 0.5 twice leaves a quarter.
void ScaleImageWidth(ciImagePanel* panel, float share)
{
    panel->SetSize(panel->GetWidth() * share, 0.0f);
}

cText* MakeText(cInterfaceObject* parent, const char* name, const cTextLook& look, const cString& text,
                float x, float y, float width, float height)
{
    auto* widget = new cText();
    widget->SetName(name);
    widget->AttachTo(parent);
    widget->SetFont(look.font);
    widget->SetFontMetrics(true, look.glyphWidth, look.glyphHeight, look.spacing, look.alignment, look.top,
                           look.bottom, look.lineSpacing);
    widget->SetText(text);
    widget->SetRect(x, y, width, height);
    return widget;
}

// Picture, width, scheme and text offset are optional: an empty name or a zero leaves the button
// as the style made it. The picture name may be empty but not null, as its first character is
// read.
cButton* MakeButton(cInterfaceObject* parent, const char* name, const cButtonLook& look,
                    const cString& caption, cEventHandler* handler, float x, float y)
{
    auto* button = new cButton();
    button->SetName(name);
    button->AttachTo(parent);
    cButtonStyle style;
    style.caption = caption;
    style.fontName = look.font;
    style.textSize = look.textSize;
    style.look = cButton::ImageLook;
    style.behaviour = cButton::Push;
    style.baseColour = look.base;
    style.textColour = look.text;
    button->ApplyStyle(style);
    if (look.image[0] != '\0')
        button->SetImage(look.image);
    // Set after the picture, so that a width given by the look has the last word on size.
    if (look.width > 0.0f)
        button->SetSize(look.width, 0.0f);
    if (look.scheme != 0)
        button->SetColourScheme(look.scheme);
    if (look.textOffsetY != 0.0f)
        button->SetTextOffset(cVector3(0.0f, look.textOffsetY, 0.0f));
    button->SetEventHandler(handler);
    button->SetLocation(x, y);
    return button;
}

cText* MakePlateTitle(ciImagePanel* plate, const cString& text)
{
    // The text box spans 512, while the separate limit set below keeps long translations within
    // the plate title's own width.
    cText* title = MakeText(plate, "Title", kPlateTitleLook, text, 0, 44, 512, 72);
    title->SetMaxWidth(kPlateTitleWidth);
    return title;
}

void FadeText(cText* text, cColor colour, float seconds)
{
    // Top and bottom get the same colour, so a text with a gradient ends up in one flat colour.
    text->FadeColours(colour, colour, seconds);
}
} // namespace menu
