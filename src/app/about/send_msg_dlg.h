// SPDX-License-Identifier: GPL-3.0-or-later
// TSendMsgDlg ("SendMsgDlg"): the message to the author. 送る sends the memo as one GET on a
// worker thread of its own, so the window never waits on the network; success (the answer's
// status) shows the box "送信が完了しました。", whose OK closes the dialog; a failure goes to
// Failed, the dialog stays. A memo with characters CP932 lacks is not sent: a box names them.
// Tested by tests/app/about/send_msg_dlg_test.cpp.
#pragma once

#include <QDialog>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "app/program/program_settings.h"
#include "http/http_client.h"

class QPlainTextEdit;
class QPushButton;

namespace tavimo {

class TSendMsgDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TSendMsgDlg(TMessageSettings settings, QWidget* parent = nullptr);
  // A send still running is cancelled and waited for (about a second at most).
  ~TSendMsgDlg() override;

  // True from 送る until the outcome is handled; 送る is disabled meanwhile. The dialog may
  // be closed during a send: its outcome is still reported.
  bool Sending() const { return worker_.joinable(); }

 signals:
  // Why a send failed, for the main window's panel 5; never holds Pass.
  void Failed(const QString& message);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void BitBtn1Click();
  void BitBtn2Click();
  // On the window's thread, once the worker is done: `failure` is empty when the message
  // went out.
  void SendEnded(const std::optional<std::string>& failure);
  std::string MemoText() const;  // CP932, lines joined by CR LF

  const TMessageSettings settings_;
  HttpClient client_;  // IdHTTP1: used by one worker at a time, its cookies kept
  std::thread worker_;
  std::atomic<bool> cancelled_{false};

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
};

}  // namespace tavimo
