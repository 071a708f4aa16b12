#pragma once
// The open-file and save-file choosers every file choice of the program goes through. Each
// takes all its choices as arguments and returns the chosen path, or "" when cancelled.
#include <QFileDialog>
#include <cstdint>
#include <string>

namespace app {

// The Windows open-file-name flags the callers pass.
inline constexpr int32_t OFN_READONLY = 0x1;
inline constexpr int32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr int32_t OFN_HIDEREADONLY = 0x4;
inline constexpr int32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr int32_t OFN_FILEMUSTEXIST = 0x1000;

enum class FileDialogKind { Open, Save };

struct FileDialogArgs {
  FileDialogKind Kind = FileDialogKind::Open;
  std::string DefaultExt;
  std::string Filter;  // "Description|pattern|Description|pattern"
  int32_t Flags = 0;
  std::string InitialFolder;
  std::string Title;
  int16_t FilterIndex = 0;  // 0 or 1: the first pair
  std::string InitialFile;
};

// The chooser with the flag checks the system dialog makes on OK.
class TzFileDialog : public QFileDialog {
 public:
  TzFileDialog(QWidget* owner, int32_t flags) : QFileDialog(owner), flags_(flags) {}
  void accept() override;

 private:
  int32_t flags_;
};

// "Music files|*.hds|All Files|*.*" -> {"Music files (*.hds)", "All Files (*)"}.
QStringList FilterPairs(const std::string& filter);
// Sets up `dialog` from the arguments without showing it.
void SetUpFileDialog(QFileDialog& dialog, const FileDialogArgs& args);
// Shows the set-up dialog; the chosen path, or "" when cancelled.
std::string RunFileDialog(QFileDialog& dialog);

std::string OpenFileDialog(QWidget* Owner, const std::string& DefaultExt, const std::string& Filter, int32_t Flags,
                           const std::string& InitialFolder, const std::string& Title, int16_t FilterIndex,
                           const std::string& InitialFile);
std::string SaveFileDialog(QWidget* Owner, const std::string& DefaultExt, const std::string& Filter, int32_t Flags,
                           const std::string& InitialFile, const std::string& InitialFolder, const std::string& Title,
                           int16_t FilterIndex);

}  // namespace app
