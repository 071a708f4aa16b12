#pragma once
// The device dialog "Devices": port mode, input list, output list (the MIDI mapper last),
// "&Properties" and "&OK". It shows and edits a DeviceSelection; closing it only hides it, and it
// keeps its state until the program ends (Unload).
#include <QDialog>
#include <array>
#include <functional>

#include "midi/DeviceSelection.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class DeviceDialog : public QDialog {
  Q_OBJECT

 public:
  DeviceDialog(midi::State& s, tz::Host& host, QWidget* parent = nullptr);

  midi::DeviceSelection& Model() { return model_; }
  // The first load: device lists, selection rules, the stored choice. Later calls do nothing.
  void LoadOnce(midi::DeviceCapsSource& caps, const midi::DeviceSettingsText& settings);
  // Shows the dialog modally; returns when it is hidden again.
  void ShowModal();
  // Widens the dialog so its modes and ports read whole at the desktop's font.
  void FitEntries();
  // At program end: while shown it only hides and refuses (false); hidden, it runs
  // WriteSettings and may go (true).
  bool Unload();
  std::function<void()> WriteSettings;

  QComboBox* portModeList;
  std::array<QLabel*, 2> listLabels;  // listLabels(0) "OUT", listLabels(1) "IN"
  QListWidget* inputList;
  QListWidget* outputList;
  QPushButton* propertiesButton;
  QPushButton* okButton;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void Refresh();
  void Confirm();
  void ShowProperties();

  midi::State& s_;
  tz::Host& host_;
  midi::DeviceSelection model_;
};
