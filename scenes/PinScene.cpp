// The PIN screen: the console's picture, a title that asks for the PIN on the TV (or says there
// is no Wi-Fi), four PIN boxes that fill as digits are typed, the error line under them in the
// bad colour (or the waiting dots while a code is checked), a 3 x 4 keypad that dims while a
// code is checked, exit and help.
#include <string>
#include <vector>

#include "pairing/CompanionErrors.h"
#include "platform/engine/GameObject.h"
#include "platform/localization/Localize.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiObjects.h"
#include "scenes/AppScenes.h"
#include "scenes/SelectionParts.h"
#include "scenes/Theme.h"
#include "scenes/UiBuilders.h"
#include "scenes/UiMotion.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/PinController.h"

namespace Scenes {

namespace {

using Haldor::Companion::CompanionErrors;

// A term for every outcome, as stored scene data; NoError stands for a pairing made for a
// console of the other family.
void FillErrorTerms(PinCodeErrorDictionary& p_terms) {
  p_terms.keys = std::vector<CompanionErrors>{CompanionErrors::NoError, CompanionErrors::Maintenance,
                                              CompanionErrors::DeserialisationError, CompanionErrors::BadParameter,
                                              CompanionErrors::UnknownError};
  p_terms.values = std::vector<std::string>{"PIN_ERROR_PIN_OF_OTHER_CONSOLE", "PIN_ERROR_MAINTENANCE",
                                            "PIN_ERROR_BAD_ANSWER", "PIN_ERROR_BAD_PARAMETER", "PIN_ERROR_UNKNOWN"};
  p_terms.OnAfterDeserialize();
}

// The four boxes; each shows its digit, and the next box to fill has an accent frame.
void BuildPinBoxes(Engine::RectTransform* p_parent, PinController& p_controller) {
  Engine::RectTransform* row = Ui::Row("PinBoxes", p_parent, Theme::kTargetGap);
  Ui::PreferredSize(row, Theme::kPinBoxHeight);
  for (std::size_t i = 0; i < PinController::kPinLength; ++i) {
    const Ui::PinBoxParts box = Ui::PinBox(row, "PinBox" + std::to_string(i + 1));
    p_controller.pinBoxes[i] = box.digit;
    p_controller.pinBoxFrames[i] = box.outline;
  }
  p_controller.boxIdleColor = Theme::kSurface;
  p_controller.boxActiveColor = Theme::kAccent2;
}

// 1-9, then an empty place, 0 and erase: the layout of a phone's dial pad.
Engine::CanvasGroup* BuildKeypad(Engine::RectTransform* p_parent, PinController& p_controller) {
  Engine::RectTransform* keypad = Ui::Grid("Keypad", p_parent, {Theme::kKeyWidth, Theme::kKeyHeight}, 3);
  Ui::PreferredSize(keypad, 4 * Theme::kKeyHeight + 3 * Theme::kTargetGap);
  for (int digit = 1; digit <= 9; ++digit) {
    Ui::KeypadKey(keypad, "Key" + std::to_string(digit), std::to_string(digit))
        ->onClick()
        .AddListener([&p_controller, digit] { p_controller.AddPinDigit(digit); });
  }
  Ui::Node("Blank", keypad);
  Ui::KeypadKey(keypad, "Key0", "0")->onClick().AddListener([&p_controller] { p_controller.AddPinDigit(0); });
  Ui::KeypadKey(keypad, "EraseKey", "", Theme::kIconErase)
      ->onClick()
      .AddListener({&p_controller, &PinController::RemoveLastDigit});
  return keypad->gameObject()->AddComponent<Engine::CanvasGroup>();
}

}  // namespace

void BuildPinScene(Engine::Scene& p_scene) {
  (void)p_scene;
  auto* controller = Engine::GameObject::Create("PinController")->AddComponent<PinController>();
  const Console selected = ConsoleSelectionController::SelectedConsole();

  const Ui::ScreenParts screen = Ui::Screen("Pin");
  ExitAndHelp(screen, {controller, &PinController::Exit}, {controller, &PinController::Tuto});

  controller->console = Ui::ConsoleBadge(screen.content, "Console", selected).picture;
  FillConsoleSprites(controller->spritesByConsole);
  controller->titleLocTerm = "PIN_TITLE";
  controller->wifiLocTerm = "PIN_WIFI_TITLE";
  controller->invalidPinLocTerm = "PIN_INVALID";
  controller->serviceUnreachableLocTerm = "PIN_ERROR_SERVICE_UNREACHABLE";
  Engine::Text* title = Ui::Title(screen.content, controller->titleLocTerm);
  Ui::PreferredSize(title->rectTransform(), Theme::kThreeTitleLines);
  controller->titleText = Ui::TermOf(title);

  // Everything under the title locks while there is no local network.
  Engine::RectTransform* main = Ui::Column("Main", screen.content, Theme::kTargetGap);
  Ui::Flexible(main, 1);
  controller->mainGroup = main->gameObject()->AddComponent<Engine::CanvasGroup>();
  controller->lockedAlpha = Theme::kDisabledAlpha;

  BuildPinBoxes(main, *controller);
  // The typed code itself: the boxes show it.
  Engine::Text* pin = Ui::PlainText(main, "PinText", "", Theme::kBodyText);
  pin->gameObject()->SetActive(false);
  controller->pinText = pin;

  // The error line and the waiting dots share one place: never both at once.
  Engine::RectTransform* status = Ui::Node("Status", main);
  Ui::PreferredSize(status, Theme::kThreeBodyLines);
  Engine::RectTransform* errors = Engine::CreateStretched("ErrorGroup", status);
  controller->errorGroup = errors->gameObject()->AddComponent<Engine::CanvasGroup>();
  Engine::Text* error = Ui::TermText(errors, "ErrorText", "PIN_ERROR_UNKNOWN", Theme::kErrorText);
  Fill(error->rectTransform());
  controller->errorText = Ui::TermOf(error);
  Engine::RectTransform* waiting = Ui::Column("Checking", status, Theme::kTargetGap);
  Fill(waiting);
  Ui::Spinner(waiting);
  Ui::Caption(waiting, "PIN_CHECKING");
  waiting->gameObject()->AddComponent<Ui::FadeInOnEnable>()->duration = Theme::kStateChangeSeconds;
  controller->waitingIndicator = waiting->gameObject();

  FillErrorTerms(controller->codeErrors);
  // On a tall screen the keypad stays at the bottom, under the thumb.
  Ui::Flexible(Ui::Spacer(main, 0, "KeypadGap"), 1);
  controller->keyboardGroup = BuildKeypad(main, *controller);
}

}  // namespace Scenes
