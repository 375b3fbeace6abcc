// PictureTest.cpp -- a text, a panel, a button in its looks and the console view, drawn on llvmpipe
#include "GuiTestSupport.h"
#include "HeadlessAdapter.h"

#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "gui/cButton.h"
#include "gui/cConsoleView.h"
#include "gui/cFader.h"
#include "gui/cFont.h"
#include "gui/cPanel.h"
#include "gui/cText.h"
#include "platform/Device.h"
#include "platform/gl/GlAdapter.h"

namespace
{
// The renderer on the OpenGL device (640 x 480 pixels: the GUI screen at 0.4 of its size), the GUI
// layer among its layers, and the pak of the build for fonts and textures.
class Picture : public ::testing::Test
{
  protected:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;
    static constexpr float kScale = float(kHeight) / 1200.0f;

    void SetUp() override
    {
        ASSERT_TRUE(mPak.Open()) << testfolders::IsFolder(testfolders::BuildDir()).message();
        platform::SetAdapterFactory(
            []() -> platform::Adapter*
            {
                platform::Adapter* gl = platform::gl::CreateAdapter();
                return gl ? new guitest::HeadlessAdapter(gl) : nullptr;
            });
        mRenderer = std::make_unique<cRenderer>();
        ASSERT_TRUE(mRenderer->CreateDirect3D());
        const bool made = mRenderer->InitDevice("Corvellan", kWidth, kHeight, true);
        for (int32_t i = 30; i >= 1 && !made; --i)
            if (const cLogEntry* e = gConsoleLog.GetLatest(i); e && e->text.Length())
                printf("%s\n", e->text.CStr());
        ASSERT_TRUE(made);
        mService = std::make_unique<cGuiService>();
        mService->Create(&gConsoleLog);
        gui = mService->GetInterface();
        gui->SetGuiWidth(float(mRenderer->GetVirtualWidth()));
        gui->SetMouseRange(kWidth, kHeight);
        // The start-up fade and the pointer stay out of the pictures.
        gui->GetTopFader()->Hide();
        gui->SetMousePixel(-2000, -2000);
    }

    void TearDown() override
    {
        mService.reset();
        mRenderer.reset();
        platform::SetAdapterFactory({});
        mPak.Close();
    }

    void Add(cInterfaceObject* widget)
    {
        gui->AddWidget(widget);
        gui->SortWidgets();
    }

    // Two frames (the first lays out, the console builds its rows from the second), then the picture,
    // also written as a PNG beside the build for a look.
    void Draw(const char* name)
    {
        for (int i = 0; i < 2; ++i)
            mRenderer->RenderFrame(1.0f / 60.0f);
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(mRenderer->GetDevice()->ReadBackBuffer(mPixels, w, h));
        ASSERT_EQ(w, uint32_t(kWidth));
        ASSERT_EQ(h, uint32_t(kHeight));
        guitest::SavePicture(mPixels, kWidth, kHeight, "gui_pictures", name);
    }

    // The pixel at GUI units (x, y).
    uint32_t At(float x, float y) const { return mPixels[size_t(y * kScale) * kWidth + size_t(x * kScale)]; }
    static int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
    static int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
    static int Blue(uint32_t c) { return int(c & 0xFF); }
    static int Brightness(uint32_t c) { return Red(c) + Green(c) + Blue(c); }

    // Pixels of the GUI rectangle brighter than the threshold, and their bounds.
    struct Ink
    {
        int count = 0;
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    };
    Ink InkIn(float x0, float y0, float x1, float y1, int threshold = 120) const
    {
        Ink ink;
        for (float y = y0; y < y1; y += 1 / kScale)
            for (float x = x0; x < x1; x += 1 / kScale)
                if (Brightness(At(x, y)) > threshold)
                {
                    ++ink.count;
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }

    // Pixels of the GUI rectangle darker than the threshold.
    int DarkIn(float x0, float y0, float x1, float y1, int threshold = 200) const
    {
        int count = 0;
        for (float y = y0; y < y1; y += 1 / kScale)
            for (float x = x0; x < x1; x += 1 / kScale)
                count += Brightness(At(x, y)) < threshold;
        return count;
    }

    cInterface* gui = nullptr;

  private:
    guitest::BuildPak mPak;
    std::unique_ptr<cRenderer> mRenderer;
    std::unique_ptr<cGuiService> mService;
    std::vector<uint32_t> mPixels;
};

TEST_F(Picture, TextInOurFontWithTheStarCoin)
{
    auto* text = new cText();
    text->SetRect(100, 200, 1400, 200);
    text->SetFont("menufont_01");
    text->SetFontMetrics(true, 96, 96, 0.04f, cText::Left, 0xFFFFFFFF, 0xFFFFF080, 0.0f);
    text->SetText("Tidewyn #Ca#ca{");
    Add(text);
    // The other fonts over a light panel, where outlines and the glyphs' alpha edges show.
    auto* back = new cPanel();
    back->SetRect(60, 420, 1480, 700);
    back->SetStyle(0xFF90A0B0, 0xFF506070, 0, 0xFF000000, 0.0f);
    Add(back);
    const char* fonts[] = {"menufont_01", "menufont_02", "taskfont_01", "system"};
    for (int i = 0; i < 4; ++i)
    {
        auto* line = new cText();
        line->SetName(("Line" + std::to_string(i)).c_str());
        line->SetRect(100, 440 + 160 * float(i), 1400, 160);
        line->SetFont(fonts[i]);
        // The console's font is drawn for cells two thirds as wide as they are high.
        const float w = i == 3 ? 48 : 64, h = i == 3 ? 72 : 64;
        line->SetFontMetrics(true, w, h, 0.03f, cText::Left, 0xFFFFFFFF, 0xFFFFE080, 0.0f);
        line->SetText(i == 3 ? "Quick jumpy orbels: 1234" : "Quick jumpy orbels: 1234 } {");
        line->SetDrawOrder(1001);
        Add(line);
    }
    Draw("text");
    text->Rebuild();
    const float width = text->GetTextWidth();
    const Ink ink = InkIn(0, 0, 1600, 400);
    EXPECT_GT(ink.count, 800) << "the glyphs are drawn";
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.right, 100 + width + 8);
    EXPECT_GE(ink.top, 200);
    EXPECT_LE(ink.bottom, 200 + 96);
    // The star coin, the last glyph: gold, more red than blue.
    const float coin = 100 + width - text->GetFont()->GetWidth('{') * 96 * 0.5f;
    const uint32_t gold = At(coin, 200 + 48);
    EXPECT_GT(Red(gold), 150);
    EXPECT_GT(Red(gold), Blue(gold) + 60);
    // Over the light panel the outlined fonts show their dark edge; the plain one fades into the
    // panel without darkening it.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(DarkIn(100, 440 + 160 * float(i), 1500, 600 + 160 * float(i)), 10) << fonts[i];
    EXPECT_EQ(DarkIn(100, 920, 1500, 1080), 0) << "system";
}

TEST_F(Picture, PanelWithGradientFillAndBorder)
{
    auto* panel = new cPanel();
    panel->SetRect(200, 200, 600, 400);
    panel->SetStyle(0xFFE02020, 0xFF2020E0, 0, 0xFF20E020, 12.0f);
    Add(panel);
    Draw("panel");
    const uint32_t top = At(500, 230), bottom = At(500, 570);
    EXPECT_GT(Red(top), Blue(top) + 100) << "the fill colour at the top";
    EXPECT_GT(Blue(bottom), Red(bottom) + 100) << "the second fill colour at the bottom";
    const Ink border = InkIn(180, 180, 820, 620, 60);
    EXPECT_GE(border.left, 180);
    EXPECT_LE(border.right, 820);
    EXPECT_EQ(Brightness(At(100, 100)), 0) << "nothing outside the panel";
    EXPECT_EQ(Brightness(At(900, 400)), 0);
}

TEST_F(Picture, ButtonLooks)
{
    for (int look = 0; look < 3; ++look)
    {
        auto* b = new cButton();
        b->SetName(("Button" + std::to_string(look)).c_str());
        cButtonStyle style;
        style.caption = "Play";
        style.fontName = "menufont_01";
        style.textSize = 48;
        style.look = look;
        style.behaviour = look == cButton::CheckBoxLook ? cButton::Toggle : cButton::Push;
        style.baseColour = 0xFF3060C0;
        b->ApplyStyle(style);
        b->SetColourScheme(4);
        b->SetRect(100, 100 + 300 * float(look), 500, 100);
        if (look == cButton::CheckBoxLook)
            b->Check();
        Add(b);
    }
    // The image look's picture is tinted by state: pressed is brighter than idle.
    auto* pressed = new cButton();
    pressed->SetName("Pressed");
    cButtonStyle style;
    style.look = cButton::ImageLook;
    pressed->ApplyStyle(style);
    pressed->SetColourScheme(3);
    pressed->SetRect(900, 700, 500, 100);
    pressed->OnMouseDown(0);
    Add(pressed);
    auto* idle = new cButton();
    idle->SetName("Idle");
    idle->ApplyStyle(style);
    idle->SetColourScheme(3);
    idle->SetRect(900, 900, 500, 100);
    Add(idle);
    Draw("buttons");

    const uint32_t panelFill = At(130, 190);
    EXPECT_GT(Blue(panelFill), Red(panelFill)) << "the panel look in its base colour";
    EXPECT_GT(InkIn(100, 100, 600, 200, 500).count, 20) << "with its caption in white";
    const uint32_t check = At(150, 450);
    EXPECT_GT(Brightness(check), 500) << "the check mark of a checked box";
    EXPECT_GT(InkIn(210, 400, 600, 500, 500).count, 20) << "and its caption to the right";
    EXPECT_EQ(Brightness(At(1000, 750)), 3 * 255) << "pressed image look: 0xFFFFFFFF";
    EXPECT_EQ(Brightness(At(1000, 950)), 3 * 0xA0) << "idle image look of scheme 3: 0xFFA0A0A0";
    EXPECT_GT(InkIn(100, 700, 600, 800, 200).count, 0) << "the image look's caption";
}

TEST_F(Picture, ConsoleViewShowsTheLogAndThePrompt)
{
    gInterpreter->SetCurrentModule(gui);
    for (int i = 0; i < 20; ++i)
        Log(2, cString(("warning number " + std::to_string(i)).c_str()), "Interface", "INTERFACE");
    gConsoleLog.SetConsoleOpen(true);
    gConsoleLog.SetCommandLine("listmodules");
    Draw("console");
    for (int row = 0; row < 17; ++row)
        EXPECT_GT(InkIn(0, float(row) * 24, 1600, float(row + 1) * 24, 150).count, 10) << "row " << row;
    const Ink ink = InkIn(0, 0, 1600, 1200, 150);
    EXPECT_LE(ink.bottom, 17 * 24);
    EXPECT_LE(ink.right, 52 * 16 * 0.7f + 16) << "the longest row, monospaced";
    gConsoleLog.SetConsoleOpen(false);
    Draw("console_closed");
    EXPECT_EQ(InkIn(0, 0, 1600, 1200, 150).count, 0) << "closed, the console is not drawn";
}
} // namespace
