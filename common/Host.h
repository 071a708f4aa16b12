#pragma once
// Everything the program shows or asks through the windowing system passes through Host, so
// that logic can run under a scripted host in tests and a console host in the terminal player.
#include <optional>
#include <string>

namespace tz {

// The program's title, shown on boxes that have no title of their own.
inline constexpr const char* kAppTitle = "Tarrovane_Zudeva";

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { OK, Cancel, Yes, No, Abort, Retry, Ignore };
enum class Pointer { Default, Hourglass };

class Host {
 public:
  virtual ~Host() = default;
  // A modal message box; an empty title means the program's title. `defaultButton` is the
  // button Enter presses; without it the box's first button is.
  virtual Answer MsgBox(const std::string& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                        const std::string& title = {}, std::optional<Answer> defaultButton = std::nullopt) = 0;
  // A modal input box; nullopt when the user cancels.
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = {},
                                              const std::string& defaultText = {}) = 0;
  // Let pending events run: process what is pending, then return.
  virtual void DoEvents() = 0;
  // Process events, sleeping up to maxMs for them to arrive; never spins.
  virtual void WaitEvents(int maxMs) = 0;
  virtual void SetPointer(Pointer pointer) = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;
};

}  // namespace tz
