#pragma once
// The PolyDur editor window "PolyDur Music Editor": the file's lines in a list, twelve note
// fields, and the buttons and menu of the editor. It shows a PolyDurEditor and forwards its
// controls' events to it. Closing it only hides it; Unload decides when it may go.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "common/Host.h"
#include "editor/PolyDurEditor.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class PolyDurEditorWindow : public QDialog {
  Q_OBJECT

 public:
  // The open and save dialogs, with the arguments of app::OpenFileDialog and app::SaveFileDialog.
  using OpenDialogFn = std::function<std::string(
      QWidget* Owner, const std::string& DefaultExt, const std::string& Filter, int32_t Flags,
      const std::string& InitialFolder, const std::string& Title, int16_t FilterIndex, const std::string& InitialFile)>;
  using SaveDialogFn = std::function<std::string(
      QWidget* Owner, const std::string& DefaultExt, const std::string& Filter, int32_t Flags,
      const std::string& InitialFile, const std::string& InitialFolder, const std::string& Title, int16_t FilterIndex)>;
  // The caption for a path: the main window's CreateFormCaption(path, true).
  using CaptionFn = std::function<QString(const std::string& path)>;

  PolyDurEditorWindow(tz::Host& host, std::string MusicFolder, OpenDialogFn openDialog, SaveDialogFn saveDialog,
                      CaptionFn caption, QWidget* owner = nullptr);

  editor::PolyDurEditor& Model() { return model_; }
  // Shows the editor (modeless) and brings it to the front.
  void ShowEditor();
  // A request to close from program code: a shown editor only hides (false); a hidden one asks
  // about unsaved changes and returns true when it may go.
  bool Unload(editor::CloseMode mode = editor::CloseMode::Code);
  // Shows the model's state in the controls.
  void Refresh();

  QListWidget* lineList;
  std::array<QLineEdit*, editor::kNoteFieldCount> noteFields{};
  QPushButton* deleteButton;
  QPushButton* insertButton;
  QPushButton* appendButton;
  QPushButton* changeButton;
  QPushButton* testButton;
  QPushButton* exitButton;
  QLabel* percussionLabel;
  QAction* mnuFileNew;
  QAction* mnuFileOpen;
  QAction* mnuFileSave;
  QAction* mnuFileExit;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Esc
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu(QWidget* menuHost);
  void BuildControls(QWidget* client);
  void Connect();
  void Place(QWidget* control, int left, int top, int width, int height) const;
  QLabel* NewLabel(QWidget* client, const QString& text, int left, int top, int width, int height);
  void RefreshList();
  void RefreshFields();
  void ApplyFocus();
  void LineSelectionChanged();
  void CurrentLineChanged(int row);
  void RequestClose();
  std::string PickOpen(const std::string& folder, const std::string& file);
  std::string PickSave(const std::string& folder, const std::string& file);

  tz::Host& host_;
  editor::PolyDurEditor model_;
  OpenDialogFn openDialog_;
  SaveDialogFn saveDialog_;
  CaptionFn caption_;
  bool refreshing_ = false;
  editor::CloseMode pendingMode_ = editor::CloseMode::CloseBox;
};
