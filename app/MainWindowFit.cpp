// The Edit menu's fit to the dulcimer map and its undo.
#include <QAction>
#include <QMenu>

#include "app/MainWindow.h"
#include "app/SongListModel.h"
#include "maps/FitCommand.h"
#include "player/Player.h"

void MainWindow::CreateFitCommands() {
  fit_ = std::make_unique<maps::FitCommand>();
  mnuEdit->addSeparator();
  mnuFitSong = mnuEdit->addAction("&Fit song to the dulcimer map...");
  mnuFitSong->setObjectName("mnuFitSong");
  mnuFitUndo = mnuEdit->addAction("&Undo fit");
  mnuFitUndo->setObjectName("mnuFitUndo");
  mnuFitUndo->setShortcut(QKeySequence::Undo);
  mnuFitUndo->setEnabled(false);
  connect(mnuFitSong, &QAction::triggered, this, &MainWindow::FitSongToMap);
  connect(mnuFitUndo, &QAction::triggered, this, &MainWindow::UndoFit);
  // A song loaded since the fit has nothing to undo.
  connect(mnuEdit, &QMenu::aboutToShow, this,
          [this] { mnuFitUndo->setEnabled(fit_->CanUndo(lineListModel->Lines())); });
}

void MainWindow::ShowSongLines(song::SongLines lines) {
  lineListModel->SetLines(std::move(lines));
  player_->SetSong(SongHeader, lineListModel->Lines());
}

void MainWindow::FitSongToMap() {
  auto fitted = fit_->Fit(SongHeader, state_.ChannelCount, state_.PercussionVoices, lineListModel->Lines(),
                          displays_.Dulcimer, *host_);
  if (fitted) ShowSongLines(std::move(*fitted));
  mnuFitUndo->setEnabled(fit_->CanUndo(lineListModel->Lines()));
}

void MainWindow::UndoFit() {
  auto loaded = fit_->Undo(lineListModel->Lines());
  if (loaded) ShowSongLines(std::move(*loaded));
  mnuFitUndo->setEnabled(false);
}
