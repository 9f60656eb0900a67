// SPDX-License-Identifier: GPL-3.0-or-later
// The message dialog against a local HTTP server (offscreen platform): the exact request for
// two lines, Japanese characters (%XX upper-case per byte) and an empty memo, the box after a
// send and the text kept for the next opening; a failing or missing server and a missing
// endpoint leave the dialog open and report why without Pass; a stalled send keeps the
// window's thread free, takes one request only, and may be closed and destroyed; Pass goes
// encoded; characters CP932 lacks are named and nothing is sent; a 200 whose body is huge or
// endless is a success; and through the main window, Settings.ini's endpoint and the failure
// in panel 5.
#include "app/about/send_msg_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "app/accessible_texts.h"
#include "app/window/form1.h"
#include "app/window_fixture.h"
#include "fixtures/child_process.h"
#include "fixtures/files.h"
#include "fixtures/headline_server.h"
#include "stationlist/status_bar.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;

constexpr int kBoundMs = 20000;
constexpr const char* kScript = "/cgi-bin/SoftMsg/message.cgi";

QMessageBox* OpenMessageBox() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) return box;
  return nullptr;
}

std::string RequestLine(const std::string& head) { return head.substr(0, head.find("\r\n")); }

// What the box after a send showed; `shown` is false when none came.
struct SentBox {
  bool shown = false;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class SendMsgDlgTest : public ::testing::Test {
 protected:
  TMessageSettings SettingsOf(const HeadlineServer& at, std::string pass = "m3x5q614") const {
    return {at.BaseUrl() + kScript, std::move(pass)};
  }
  template <typename T>
  static T* Control(QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
  }
  // Shows the dialog, types `text` and presses 送る.
  static void TypeAndSend(TSendMsgDlg& dialog, const QString& text) {
    dialog.show();
    Control<QPlainTextEdit>(dialog, "Memo1")->setPlainText(text);
    QTest::mouseClick(Control<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
  }
  // Waits for the box after a send, reads it and presses its OK.
  static SentBox AnswerBox() {
    SentBox seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QMessageBox* box = OpenMessageBox();
      if (box == nullptr || seen.shown) return;
      seen = {true, box->windowTitle(), box->text(), box->icon()};
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.shown && OpenMessageBox() == nullptr; }, kBoundMs))
        << "no box came and went";
    return seen;
  }

  HeadlineServer server;
};

TEST_F(SendMsgDlgTest, LayoutAndAccessibleTexts) {
  TSendMsgDlg dialog(SettingsOf(server));
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("一言メッセージ"));
  EXPECT_EQ(dialog.size(), QSize(394, 249));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(Control<QPlainTextEdit>(dialog, "Memo1")->geometry(), QRect(8, 80, 377, 129));
  EXPECT_EQ(Control<QPushButton>(dialog, "BitBtn1")->geometry(), QRect(104, 216, 81, 25));
  EXPECT_EQ(Control<QPushButton>(dialog, "BitBtn2")->geometry(), QRect(191, 216, 81, 25));
  EXPECT_FALSE(Control<QPushButton>(dialog, "BitBtn1")->icon().isNull());
  EXPECT_EQ(Control<QLabel>(dialog, "Label1")->pos(), QPoint(16, 16));
  EXPECT_TRUE(Control<QLabel>(dialog, "Label1")->font().bold());
  EXPECT_EQ(Control<QLabel>(dialog, "Label1")->font().pixelSize(), 19);
  EXPECT_EQ(Control<QLabel>(dialog, "Label2")->pos(), QPoint(32, 48));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(QApplication::focusWidget(), Control<QPlainTextEdit>(dialog, "Memo1"));
  // Tab leaves the memo for 送る, then 閉じる.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(dialog, "BitBtn1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(dialog, "BitBtn2"));
  const QStringList names = testing::AccessibleNames(&dialog);
  for (const QString& text :
       {QStringLiteral("一言メッセージ"),
        QStringLiteral("作者へメッセージを送ることができます。お気軽にご利用ください。"),
        QStringLiteral("メッセージ"), QStringLiteral("送る"), QStringLiteral("閉じる")})
    EXPECT_TRUE(names.contains(text)) << text.toStdString() << " in " << names.join('|').toStdString();
  // 閉じる from the keyboard.
  QTest::keyClick(Control<QPushButton>(dialog, "BitBtn2"), Qt::Key_Space);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SendMsgDlgTest, TheRequestOfEachMemoAndTheBoxAfterIt) {
  const struct {
    QString memo;
    std::string main;
  } cases[] = {
      {QStringLiteral("x\ny"), "x%0D%0Ay"},
      {QStringLiteral("あア"), "%82%A0%83A"},  // each byte on its own; 0x41 is "A"
      {QStringLiteral("ソ表"), "%83%5C%95%5C"},
      {QString(), ""},
      {QStringLiteral("a b&c~"), "a+b%26c%7E"},
  };
  TSendMsgDlg dialog(SettingsOf(server));  // one dialog, reused as the program does
  int requests = 0;
  for (const auto& c : cases) {
    TypeAndSend(dialog, c.memo);
    const SentBox box = AnswerBox();
    ASSERT_TRUE(box.shown) << c.main;
    EXPECT_EQ(box.title, QStringLiteral("送達"));
    EXPECT_EQ(box.text, QStringLiteral("送信が完了しました。"));
    EXPECT_EQ(box.icon, QMessageBox::Information);
    ASSERT_EQ(server.RequestCount(), ++requests);
    EXPECT_EQ(RequestLine(server.LastRequestHead()),
              std::string("GET ") + kScript + "?Pass=m3x5q614&Main=" + c.main +
                  "&soft=Tavimo+1.00+beta HTTP/1.1");
    EXPECT_FALSE(dialog.isVisible());  // closed after the box
    EXPECT_FALSE(dialog.Sending());
    // The text is there at the next opening.
    EXPECT_EQ(Control<QPlainTextEdit>(dialog, "Memo1")->toPlainText(), c.memo);
  }
  const std::string head = server.LastRequestHead();
  EXPECT_NE(head.find("\r\nAccept: text/html, */*\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"),
            std::string::npos) << head;
  EXPECT_NE(head.find("\r\nAccept-Encoding: deflate, gzip, identity\r\n"), std::string::npos) << head;
}

TEST_F(SendMsgDlgTest, AFailureLeavesTheDialogOpenAndSaysWhyWithoutPass) {
  int refused_port = 0;
  {
    HeadlineServer gone;
    refused_port = gone.Port();
  }
  server.Serve("busy", HeadlineServer::Mode::Status, 500);
  const struct {
    TMessageSettings settings;
    const char* reason;
  } cases[] = {
      {SettingsOf(server, "s3cr3tpw"), "HTTP 500"},
      {{"http://127.0.0.1:" + std::to_string(refused_port) + kScript, "s3cr3tpw"}, ""},
      {{"", "s3cr3tpw"}, "Settings.ini の [Message] Endpoint"},  // no endpoint set
  };
  for (const auto& c : cases) {
    TSendMsgDlg dialog(c.settings);
    QSignalSpy failed(&dialog, &TSendMsgDlg::Failed);
    TypeAndSend(dialog, QStringLiteral("残す"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, kBoundMs)) << c.reason;
    const QString message = failed.at(0).at(0).toString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("メッセージを送れませんでした: "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("s3cr3tpw"))) << message.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    QMessageBox* box = OpenMessageBox();
    if (c.settings.Endpoint.empty()) {  // the dialog itself says why it sent nothing
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->parentWidget(), &dialog);
      EXPECT_TRUE(box->text().contains(QStringLiteral("Endpoint"))) << box->text().toStdString();
      box->accept();
      EXPECT_TRUE(QTest::qWaitFor([&] { return OpenMessageBox() == nullptr; }, kBoundMs));
    }
    EXPECT_EQ(OpenMessageBox(), nullptr);
    EXPECT_EQ(Control<QPlainTextEdit>(dialog, "Memo1")->toPlainText(), QStringLiteral("残す"));
    EXPECT_TRUE(Control<QPushButton>(dialog, "BitBtn1")->isEnabled());  // it may be tried again
  }
}

TEST_F(SendMsgDlgTest, AStalledSendKeepsTheWindowFreeAndMayBeClosedAndDestroyed) {
  server.Serve("", HeadlineServer::Mode::StallSilent);
  auto dialog = std::make_unique<TSendMsgDlg>(SettingsOf(server));
  TypeAndSend(*dialog, QStringLiteral("x"));
  bool tick = false;
  QTimer::singleShot(0, [&] { tick = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount() == 1 && tick; }, kBoundMs));
  EXPECT_TRUE(dialog->Sending());
  EXPECT_FALSE(Control<QPushButton>(*dialog, "BitBtn1")->isEnabled());
  QTest::mouseClick(Control<QPushButton>(*dialog, "BitBtn1"), Qt::LeftButton);  // disabled
  QTest::mouseClick(Control<QPushButton>(*dialog, "BitBtn2"), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  dialog.reset();  // the send is cancelled and waited for
  EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(SendMsgDlgTest, ADialogClosedDuringASendStillReportsItsOutcome) {
  server.Serve("ok", HeadlineServer::Mode::Drip);  // about two seconds for the body
  TSendMsgDlg dialog(SettingsOf(server));
  TypeAndSend(dialog, QStringLiteral("x"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount() == 1; }, kBoundMs));
  dialog.reject();
  const SentBox box = AnswerBox();
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.text, QStringLiteral("送信が完了しました。"));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.Sending());
}

TEST_F(SendMsgDlgTest, PassIsSentAsItsEncodedBytes) {
  const struct {
    std::string pass;
    std::string sent;
  } cases[] = {
      {"ab#cd", "ab%23cd"},  // a "#" would end the address there
      {"p&Main=w +", "p%26Main%3Dw+%2B"},
      {"パス", "%E3%83%91%E3%82%B9"},  // Settings.ini's bytes as they are (UTF-8 here)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pass);
    TSendMsgDlg dialog(SettingsOf(server, c.pass));
    TypeAndSend(dialog, QStringLiteral("memo"));
    ASSERT_TRUE(AnswerBox().shown);
    EXPECT_EQ(RequestLine(server.LastRequestHead()),
              std::string("GET ") + kScript + "?Pass=" + c.sent + "&Main=memo&soft=Tavimo+1.00+beta HTTP/1.1");
  }
}

TEST_F(SendMsgDlgTest, CharactersCp932LacksAreNamedAndNothingIsSent) {
  TSendMsgDlg dialog(SettingsOf(server));
  QSignalSpy failed(&dialog, &TSendMsgDlg::Failed);
  TypeAndSend(dialog, QStringLiteral("a?\U0001F600b\u2603\U0001F600①"));
  QMessageBox* box = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (box = OpenMessageBox()) != nullptr; }, kBoundMs));
  EXPECT_EQ(box->objectName(), QStringLiteral("UnsendableMessageBox"));
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  // Each once, in order; "?" and ① (CP932 has it) are not named.
  EXPECT_TRUE(box->text().endsWith(QStringLiteral("\n「\U0001F600」(U+1F600) 「\u2603」(U+2603)")))
      << box->text().toStdString();
  EXPECT_TRUE(testing::AccessibleNames(box).contains(box->text()));
  QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  EXPECT_EQ(server.RequestCount(), 0);
  EXPECT_EQ(failed.count(), 0);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(Control<QPushButton>(dialog, "BitBtn1")->isEnabled());

  TypeAndSend(dialog, QStringLiteral("a?b①"));  // mended: sent as it stands
  ASSERT_TRUE(AnswerBox().shown);
  EXPECT_EQ(RequestLine(server.LastRequestHead()),
            std::string("GET ") + kScript + "?Pass=m3x5q614&Main=a%3Fb%87@&soft=Tavimo+1.00+beta HTTP/1.1");
}

TEST_F(SendMsgDlgTest, TheStatusDecidesAndTheBodyIsReadOnlyUpToItsBound) {
  const struct {
    const char* what;
    HeadlineServer::Mode mode;
  } cases[] = {
      {"a body of 3 MiB", HeadlineServer::Mode::Identity},
      {"a body without end", HeadlineServer::Mode::Endless},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.Serve(std::string(3 * 1024 * 1024, 'x'), c.mode);
    TSendMsgDlg dialog(SettingsOf(server));
    QSignalSpy failed(&dialog, &TSendMsgDlg::Failed);
    TypeAndSend(dialog, QStringLiteral("x"));
    const SentBox box = AnswerBox();
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, QStringLiteral("送信が完了しました。"));
    EXPECT_EQ(failed.count(), 0);
  }
}

// The command of the main window: the endpoint comes from Settings.ini and a failure ends in
// panel 5 while the dialog stays open.
TEST_F(SendMsgDlgTest, TheMainWindowsCommandSendsToTheSettingsEndpointAndShowsFailuresInPanelFive) {
  server.Serve("", HeadlineServer::Mode::Status, 503);
  fixtures::TemporaryFolder folder;
  fixtures::WriteFile(SettingsFileName(folder.Path()),
                      "[Message]\r\nEndpoint=" + server.BaseUrl() + kScript + "\r\nPass=pw\r\n");
  TProgramOptions options;
  options.Directory = "http://127.0.0.1:9";  // the window is not shown: nothing is fetched
  options.PortableFolder = folder.Path();
  testing::WindowFixture<> window(options);
  QLabel* panel5 = window.Child<TStatusBar>("StatusBar2")->Panel(5);
  window.form->findChild<QAction*>(QStringLiteral("ActionSendMail"))->trigger();
  auto* dialog = qobject_cast<TSendMsgDlg*>(QApplication::activeModalWidget());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  TypeAndSend(*dialog, QStringLiteral("y"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel5->text().contains("HTTP 503"); }, kBoundMs))
      << panel5->text().toStdString();
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_EQ(server.RequestCount(), 1);
  EXPECT_EQ(RequestLine(server.LastRequestHead()),
            std::string("GET ") + kScript + "?Pass=pw&Main=y&soft=Tavimo+1.00+beta HTTP/1.1");
}

}  // namespace
}  // namespace tavimo
