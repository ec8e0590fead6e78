/*
 * Checks that a text element bound to a translation term is drawn in the current language, follows
 * a language change, and picks the matching face for Han characters. The fixture builds a canvas
 * with one localized title and starts in French; tests switch the language through
 * LocalizationManager, render headlessly, then inspect the draw commands and the pixels. Pixel
 * checks read the renderer's last picture, so a frame must be rendered before the ink is taken.
 * Language and face are static state shared by the whole process, so the fixture sets the language
 * up front and puts both back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Screen.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/localization/Localize.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiObjects.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::Color;
using Engine::DrawOp;
using Engine::Rect;
using Localization::LocalizationManager;

// Used for the reported screen, the renderer and the flip of y in TitleOnScreen; the three must
// agree or the rectangle checks compare different pixels.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr const char* kTerm = "CONSOLE_SELECTION_TITLE";

// A dark screen with one localized title, drawn without a display.
struct LocalizedScreen : ::testing::Test {
  LocalizedScreen() {
    Engine::Screen::ReportSize(kWidth, kHeight);
    LocalizationManager::Reset();
    LocalizationManager::SheetsFolder(COMPANION_TERM_SHEETS);
    LocalizationManager::CurrentLanguage("FRENCH");
    canvas = Engine::CreateCanvas("Canvas");
    auto* background = Engine::CreateUiObject("Background", canvas->rectTransform());
    background->anchorMin({0, 0});
    background->anchorMax({1, 1});
    background->sizeDelta({0, 0});
    // The green channel here is 0x12, about 0.07, far below the 0.5 that Ink counts as a glyph,
    // while the white text lies far above it.
    background->gameObject()->AddComponent<Engine::Image>()->color(Color::FromRgb(0x0F1226));
    title = Engine::CreateUiObject("Title", canvas->rectTransform());
    title->sizeDelta({960, 400});
    text = title->gameObject()->AddComponent<Engine::Text>();
    text->fontSize(64);
    text->alignment(Engine::TextAnchor::MiddleCenter);
    text->color(Color::white());
    title->gameObject()->AddComponent<Localization::Localize>()->SetTerm(kTerm);
  }
  // The face is static and outlives the fixture, so a test that ends on a Chinese one would
  // otherwise pass it on to the next test.
  ~LocalizedScreen() override {
    LocalizationManager::Reset();
    Engine::Text::cjkFace(Engine::CjkFace::Japanese);
  }

  // The title's rectangle on screen, in pixels from the top-left.
  Rect TitleOnScreen() const {
    // Canvas units count y upwards from the bottom, pixels downwards from the top, so the top edge
    // comes from yMax. At a scale of 0.5 the 960 x 400 title covers 480 x 200 pixels, and a yMax
    // of 1160 gives a top of 960 - 580 = 380.
    const Rect inCanvas = title->rectInCanvas();
    const float k = title->scaleFactor();
    return {inCanvas.x * k, kHeight - inCanvas.yMax() * k, inCanvas.width * k, inCanvas.height * k};
  }
  // Besides collecting the text commands in draw order, this expects each one to lie inside the
  // title's rectangle, with half a pixel allowed for rounding. It looks at all text in the list,
  // so it suits only screens where the title is the sole text.
  std::vector<std::string> DrawnLines(const Engine::DrawList& p_list) const {
    std::vector<std::string> lines;
    const Rect box = TitleOnScreen();
    for (const auto& command : p_list.commands) {
      if (command.op != DrawOp::Text) continue;
      lines.push_back(command.text);
      EXPECT_GE(command.rect.x, box.x - 0.5f) << command.text;
      EXPECT_LE(command.rect.xMax(), box.xMax() + 0.5f) << command.text;
      EXPECT_GE(command.rect.y, box.y - 0.5f) << command.text;
      EXPECT_LE(command.rect.yMax(), box.yMax() + 0.5f) << command.text;
    }
    return lines;
  }
  // The title's pixels: brighter than the background where glyphs are.
  std::vector<bool> Ink() const {
    // One entry per pixel, row by row. The length depends only on the title's rectangle, so the
    // ink of two languages can be compared index by index.
    std::vector<bool> ink;
    const Rect box = TitleOnScreen();
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.yMax()); ++y) {
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.xMax()); ++x) {
        ink.push_back(renderer.Pixel(x, y).g > 0.5f);
      }
    }
    return ink;
  }
  static std::filesystem::path Artefacts() {
    std::filesystem::path folder(COMPANION_TEST_ARTEFACTS);
    std::filesystem::create_directories(folder);
    return folder;
  }
  static std::string Joined(const std::vector<std::string>& p_lines) {
    std::string all;
    for (const auto& line : p_lines) all += line;
    return all;
  }
  static std::string WithoutSpaces(std::string p_text) {
    // Only the plain space is removed. A no-break space is other bytes in UTF-8 and stays, so
    // losing it would still fail the comparison.
    std::erase(p_text, ' ');
    return p_text;
  }

  // Declared first, so the runtime exists before the constructor body creates the scene and is
  // destroyed after the renderer.
  Testing::TestRuntime rt;
  Engine::Canvas* canvas = nullptr;
  Engine::RectTransform* title = nullptr;
  Engine::Text* text = nullptr;
  Engine::HeadlessRenderer renderer{kWidth, kHeight};
};

TEST_F(LocalizedScreen, ALocalizedTitleIsDrawnInFrenchThenInJapaneseAfterALanguageChange) {
  ASSERT_TRUE(renderer.ok());
  rt.Frame();
  const std::string french = LocalizationManager::GetTranslation(kTerm);
  ASSERT_EQ(french, "Sur quelle plateforme le jeu est-il lancé\u00A0?");  // a no-break space before "?"
  EXPECT_EQ(text->text(), french) << "the text element is the localized text's target";
  const auto frenchLines = DrawnLines(renderer.RenderFrame());
  ASSERT_FALSE(frenchLines.empty());
  // Wrapping drops the space at a line break, so both sides are compared without spaces.
  EXPECT_EQ(WithoutSpaces(Joined(frenchLines)), WithoutSpaces(french)) << "wrapped lines, nothing lost";
  const auto frenchInk = Ink();
  const auto frenchCount = std::count(frenchInk.begin(), frenchInk.end(), true);
  EXPECT_GT(frenchCount, 500) << "glyphs drawn";
  ASSERT_TRUE(renderer.SavePng((Artefacts() / "localized-title-french.png").string()));

  LocalizationManager::CurrentLanguage("JAPANESE");
  rt.Frame();
  const std::string japanese = LocalizationManager::GetTranslation(kTerm);
  ASSERT_EQ(japanese, "ゲームはどの機種で起動していますか？");
  EXPECT_EQ(text->text(), japanese) << "followed the language change";
  const auto japaneseLines = DrawnLines(renderer.RenderFrame());
  ASSERT_FALSE(japaneseLines.empty());
  // The Japanese title contains no spaces, so its joined lines must match exactly.
  EXPECT_EQ(Joined(japaneseLines), japanese);
  const auto japaneseInk = Ink();
  const auto japaneseCount = std::count(japaneseInk.begin(), japaneseInk.end(), true);
  EXPECT_GT(japaneseCount, 500) << "glyphs drawn";
  // Fatal on a mismatch, because the loop below indexes both vectors with one counter.
  ASSERT_EQ(frenchInk.size(), japaneseInk.size());
  long long changed = 0;
  for (std::size_t i = 0; i < frenchInk.size(); ++i) changed += frenchInk[i] != japaneseInk[i] ? 1 : 0;
  // The same picture twice would give 0. With 3000 and 2000 glyph pixels, more than 1000 must
  // differ.
  EXPECT_GT(changed, std::min(frenchCount, japaneseCount) / 2) << "a different picture, not the French one again";
  ASSERT_TRUE(renderer.SavePng((Artefacts() / "localized-title-japanese.png").string()));
}

// Every shipped language's title fits its rectangle: wrapped, nothing cut off, glyphs drawn.
TEST_F(LocalizedScreen, TheTitleFitsItsRectangleInEveryLanguage) {
  ASSERT_TRUE(renderer.ok());
  // All languages share one screen, so each pass also tests a switch from the previous one. A
  // failed ASSERT ends the whole test, and the trace names the language it stopped at.
  for (const char* language : {"ENGLISH", "FRENCH", "GERMAN", "ITALIAN", "SPANISH", "POLISH", "JAPANESE",
                               "SIMPLIFIED CHINESE", "TRADITIONAL CHINESE"}) {
    SCOPED_TRACE(language);
    LocalizationManager::CurrentLanguage(language);
    rt.Frame();
    const std::string translated = LocalizationManager::GetTranslation(kTerm);
    const auto lines = DrawnLines(renderer.RenderFrame());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(WithoutSpaces(Joined(lines)), WithoutSpaces(translated)) << "wrapped lines, nothing lost";
    const auto ink = Ink();
    EXPECT_GT(std::count(ink.begin(), ink.end(), true), 500) << "glyphs drawn";
    std::string name = std::string("localized-title-") + language + ".png";
    // "SIMPLIFIED CHINESE" becomes localized-title-SIMPLIFIED-CHINESE.png.
    std::replace(name.begin(), name.end(), ' ', '-');
    ASSERT_TRUE(renderer.SavePng((Artefacts() / name).string()));
  }
}

TEST_F(LocalizedScreen, TheLanguageChoosesTheFaceOfHanCharacters) {
  struct Case {
    const char* language;
    Engine::CjkFace face;
  };
  // The order matters: French has to follow Simplified Chinese to show that the face is kept. No
  // frame is run after the switch, so face and text must already be right when CurrentLanguage
  // returns.
  for (const Case c : {Case{"SIMPLIFIED CHINESE", Engine::CjkFace::SimplifiedChinese},
                       Case{"FRENCH", Engine::CjkFace::SimplifiedChinese},  // a Latin language leaves it
                       Case{"TRADITIONAL CHINESE", Engine::CjkFace::TraditionalChinese},
                       Case{"JAPANESE", Engine::CjkFace::Japanese}}) {
    LocalizationManager::CurrentLanguage(c.language);
    EXPECT_EQ(Engine::Text::cjkFace(), c.face) << c.language;
    EXPECT_EQ(text->text(), LocalizationManager::GetTranslation(kTerm)) << c.language;
    const auto lines = DrawnLines(renderer.RenderFrame());
    EXPECT_EQ(WithoutSpaces(Joined(lines)), WithoutSpaces(text->text())) << c.language;
  }
}

// A text that no term drives (a console's name typed in Chinese) follows the language too.
TEST_F(LocalizedScreen, AnUnlocalizedTextTakesTheFaceOfTheCurrentLanguage) {
  // From here on the fixture's title and text pointers dangle, so TitleOnScreen, DrawnLines and
  // Ink must not be called in this test.
  Engine::Object::DestroyImmediate(title->gameObject());  // no localized text on screen
  auto* name = Engine::CreateUiObject("ConsoleName", canvas->rectTransform());
  name->sizeDelta({800, 200});
  auto* plain = name->gameObject()->AddComponent<Engine::Text>();
  plain->fontSize(48);
  plain->text("客厅的主机");
  struct Case {
    const char* language;
    Engine::CjkFace face;
  };
  for (const Case c :
       {Case{"TRADITIONAL CHINESE", Engine::CjkFace::TraditionalChinese},
        Case{"SIMPLIFIED CHINESE", Engine::CjkFace::SimplifiedChinese},
        Case{"GERMAN", Engine::CjkFace::SimplifiedChinese}, Case{"JAPANESE", Engine::CjkFace::Japanese}}) {
    LocalizationManager::CurrentLanguage(c.language);
    rt.Frame();
    const auto& list = renderer.RenderFrame();
    // Without this flag, a frame that never drew the name would skip the face check and pass.
    bool drawn = false;
    for (const auto& command : list.commands) {
      if (command.op != DrawOp::Text || command.text != "客厅的主机") continue;
      drawn = true;
      EXPECT_EQ(command.font.cjkFace, c.face) << c.language;
    }
    EXPECT_TRUE(drawn) << c.language;
    // Checks the settings the element itself produces, in addition to the font carried by the draw
    // command.
    EXPECT_EQ(plain->SettingsFor(1).font.cjkFace, c.face) << c.language;
  }
}

}  // namespace
