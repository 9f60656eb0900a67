// SPDX-License-Identifier: GPL-3.0-or-later
// The browser pane in the main window (offscreen platform) against pages served on
// 127.0.0.1 by a server of the test's own: a station's page loads when it is selected and
// the address box shows the view's form of the address; values that are not http pages show
// the empty page; reselecting does not reload; a hidden pane loads nothing; auto-refresh,
// the address box, back and forward, failures in panel 5, the status text, and the three
// web commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>
#include <map>
#include <memory>
#include <tuple>

#include "app/window/form1.h"
#include "app/window_fixture.h"
#include "directory/headline_builder.h"
#include "fixtures/child_process.h"
#include "fixtures/headline_server.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using testing::Headline;
using testing::Named;
using testing::StationLines;

constexpr int kBoundMs = 30000;  // every wait below ends by then; the engine starts slowly

// Small HTML pages on 127.0.0.1, one per path, each request counted by its path: a page
// given to Serve, or else one with a link.
class PageServer : public QObject {
 public:
  PageServer() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(*socket); });
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
          requests_in_part_.erase(socket);
          socket->deleteLater();
        });
      }
    });
    server_.listen(QHostAddress::LocalHost);
  }
  QString Url(const char* path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path));
  }
  int Requests(const QString& path) const {
    const auto found = requests_.find(path);
    return found == requests_.end() ? 0 : found->second;
  }
  // `body` at `path`, with `headers` ("Name: value\r\n" each).
  void Serve(const QString& path, const QByteArray& body,
             const QByteArray& headers = "Content-Type: text/html; charset=utf-8\r\n") {
    pages_[path] = {headers, body};
  }

 private:
  void Answer(QTcpSocket& socket) {
    QByteArray& request = requests_in_part_[&socket];
    request += socket.readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    request.clear();
    const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
    if (path == QLatin1String("/favicon.ico")) {
      socket.write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else {
      ++requests_[path];
      QByteArray headers = "Content-Type: text/html\r\n";
      QByteArray body = "<html><head><title>" + path.toUtf8() +
                        "</title></head><body style=\"margin:0\"><a href=\"/linked\" style=\"display:block;"
                        "height:100px\">link</a></body></html>";
      if (const auto page = pages_.find(path); page != pages_.end()) std::tie(headers, body) = page->second;
      socket.write("HTTP/1.1 200 OK\r\n" + headers + "Cache-Control: no-store\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    socket.disconnectFromHost();
  }

  std::map<QTcpSocket*, QByteArray> requests_in_part_;
  std::map<QString, int> requests_;
  std::map<QString, std::pair<QByteArray, QByteArray>> pages_;  // headers and body by path
  QTcpServer server_;  // first to go: its sockets, its children, use the maps as they close
};

// A page of `body`, which may hold a script.
QByteArray Html(const char* body) {
  return QByteArray("<html><head><title>test</title></head><body>") + body + "</body></html>";
}

// Whether the web engine's library is in this process.
bool EngineLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

TProgramOptions OptionsFor(const HeadlineServer& server, const fixtures::TemporaryFolder& folder) {
  TProgramOptions options;
  options.Directory = server.BaseUrl();
  options.PortableFolder = folder.Path();
  return options;
}

// The servers and the program folder; its Settings.ini lets pages open as root, as these
// tests run in CI, unless `allow_as_root` is false.
struct BrowserTestServers {
  explicit BrowserTestServers(bool allow_as_root) {
    if (!allow_as_root) return;
    QFile settings(QString::fromStdString(folder.Path()) + QStringLiteral("/Settings.ini"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[Browser]\nAllowAsRoot=1\n") < 0)
      ADD_FAILURE() << "Settings.ini cannot be written in " << folder.Path();
  }

  fixtures::TemporaryFolder folder;
  std::unique_ptr<HeadlineServer> server = std::make_unique<HeadlineServer>();
  PageServer pages;
};

StationLines WithUrl(const std::string& name, const QString& url) {
  StationLines station = Named(name);
  station.more = {{"URL", url.toStdString()}};
  return station;
}

class BrowserPaneTest : public ::testing::Test,
                        protected BrowserTestServers,
                        public testing::WindowFixture<> {
 protected:
  explicit BrowserPaneTest(bool allow_as_root = true)
      : BrowserTestServers(allow_as_root), WindowFixture(OptionsFor(*server, folder)) {}

  // The window with `stations` listed; their rows in the order given.
  void ShowWith(std::vector<StationLines> stations) {
    std::reverse(stations.begin(), stations.end());  // the list shows the newest first
    server->Serve(Headline(stations));
    form->resize(900, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server->RequestCount() >= 1 && !session->ListThreadRunning(); }, kBoundMs));
    ASSERT_EQ(form->ListModel().rowCount(), static_cast<int>(stations.size()));
  }
  void Select(int row) {
    QTableView* list = Child<QTableView>("ListView1");
    const QRect cell = list->visualRect(form->ListModel().index(row, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }
  TWebView* View() { return Child<TBrowserPane>("Panel4")->View(); }
  QString Address() { return Child<QLineEdit>("Edit1")->text(); }
  // Waits until the view has finished loading `url` and the address box shows it.
  bool Shows(const QString& url) {
    return QTest::qWaitFor([&] { return View() != nullptr && View()->LocationUrl().toString() == url &&
                                        Address() == url; }, kBoundMs);
  }
  QString Panel5() { return Child<TStatusBar>("StatusBar2")->Panel(5)->text(); }
  QString PaneStatus() { return Child<QLabel>("StatusText")->text(); }
  bool PaneSays(const QString& text) {
    return QTest::qWaitFor([&] { return PaneStatus() == text; }, kBoundMs);
  }
  QAction* Command(const char* name) { return form->findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST_F(BrowserPaneTest, ASelectedStationsPageLoadsAndTheAddressBoxShowsTheViewsForm) {
  const QString bare = pages.Url("");  // no path: the view adds "/"
  ShowWith({WithUrl("a", bare), WithUrl("b", pages.Url("/b"))});
  // Nothing of the engine is loaded before a page is asked for.
  EXPECT_EQ(View(), nullptr);
  EXPECT_FALSE(EngineLoaded());
  EXPECT_EQ(Address(), "");
  EXPECT_FALSE(Child<QLineEdit>("Edit1")->placeholderText().isEmpty());
  Select(0);
  ASSERT_TRUE(Shows(bare + "/")) << Address().toStdString();
  EXPECT_TRUE(EngineLoaded());
  EXPECT_EQ(pages.Requests("/"), 1);
  EXPECT_EQ(Child<TBrowserPane>("Panel4")->LastNavigation(), bare);

  // The same station again, clicked or reselected by a refresh: no reload.
  Select(0);
  form->Timer1Timer();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return server->RequestCount() >= 2 && !session->ListThreadRunning(); }, kBoundMs));
  Select(1);
  ASSERT_TRUE(Shows(pages.Url("/b")));
  EXPECT_EQ(pages.Requests("/"), 1);
  EXPECT_EQ(pages.Requests("/b"), 1);
}

TEST_F(BrowserPaneTest, AValueThatIsNoHttpPageShowsTheEmptyPage) {
  const QString good = pages.Url("/good");
  const QString cases[] = {
      "",                                     // no address
      "www.example.jp/",                      // no scheme
      pages.Url("/https").replace("http:", "https:"),  // no "http://" in it
      pages.Url("/upper").replace("http:", "HTTP:"),   // upper case
      "javascript:location='" + pages.Url("/script") + "'",
      "file:///etc/hostname#http://",
      "data:text/html,<a href='http://127.0.0.1/'>x</a>",
      "see http://127.0.0.1/ here",            // text around an address
  };
  std::vector<StationLines> stations = {WithUrl("good", good)};
  for (std::size_t i = 0; i < std::size(cases); ++i)
    stations.push_back(WithUrl("bad" + std::to_string(i), cases[i]));
  ShowWith(stations);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].toStdString());
    Select(0);
    ASSERT_TRUE(Shows(good));
    Select(static_cast<int>(i) + 1);
    EXPECT_EQ(Child<TBrowserPane>("Panel4")->LastNavigation(), "about:blank");
    EXPECT_TRUE(Shows("about:blank")) << Address().toStdString();
  }
  EXPECT_EQ(pages.Requests("/good"), static_cast<int>(std::size(cases)));
  for (const char* path : {"/https", "/upper", "/script"}) EXPECT_EQ(pages.Requests(path), 0) << path;
}

TEST_F(BrowserPaneTest, AHiddenPaneLoadsNothingAndShowsTheEmptyPageWhenShownAgain) {
  ShowWith({WithUrl("a", pages.Url("/a")), WithUrl("b", pages.Url("/b")),
            WithUrl("c", pages.Url("/c"))});
  auto* pane = Child<TBrowserPane>("Panel4");
  QSplitterHandle* bar = Child<QSplitter>("Splitter3")->handle(1);
  Select(0);
  ASSERT_TRUE(Shows(pages.Url("/a")));
  const int list_height = Child<QTableView>("ListView1")->height();

  Command("ActionBrowserONOFF")->trigger();
  EXPECT_TRUE(pane->isHidden());
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isHidden(); }, kBoundMs));  // at the next layout
  EXPECT_TRUE(Shows("about:blank"));  // the page is unloaded, sounds and scripts with it
  ASSERT_TRUE(QTest::qWaitFor([&] { return Child<QTableView>("ListView1")->height() > list_height; }, kBoundMs));
  Select(1);
  EXPECT_EQ(form->SelectedKey(), session->Table().Key(1));

  Command("ActionBrowserONOFF")->trigger();
  EXPECT_FALSE(pane->isHidden());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isHidden(); }, kBoundMs));
  EXPECT_TRUE(Shows("about:blank"));
  Select(1);  // the station already selected: still the empty page
  Select(2);
  ASSERT_TRUE(Shows(pages.Url("/c")));
  EXPECT_EQ(pages.Requests("/b"), 0);
  EXPECT_EQ(pages.Requests("/a"), 1);
}

TEST_F(BrowserPaneTest, AutoRefreshReloadsThePageWhileItsButtonIsDown) {
  ShowWith({WithUrl("a", pages.Url("/a")), WithUrl("b", pages.Url("/b"))});
  Child<QTimer>("Timer2")->setInterval(50);
  ASSERT_TRUE(Child<QTimer>("Timer2")->isActive());
  Select(0);
  ASSERT_TRUE(Shows(pages.Url("/a")));
  Select(1);  // many ticks pass meanwhile, with the button up
  ASSERT_TRUE(Shows(pages.Url("/b")));
  EXPECT_EQ(pages.Requests("/a"), 1);
  EXPECT_EQ(pages.Requests("/b"), 1);

  QToolButton* toggle = Child<QToolButton>("ToolAutoRefresh");
  QTest::mouseClick(toggle, Qt::LeftButton);
  ASSERT_TRUE(toggle->isChecked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return pages.Requests("/b") >= 3; }, kBoundMs));
  EXPECT_EQ(pages.Requests("/a"), 1);
}

TEST_F(BrowserPaneTest, EnterInTheAddressBoxNavigatesAndIsSwallowed) {
  ShowWith({Named("a")});
  auto* address = Child<QLineEdit>("Edit1");
  QSignalSpy reached_the_box(address, &QLineEdit::returnPressed);
  address->setFocus();
  address->setText(pages.Url("/typed").mid(7));  // typed without the scheme
  QTest::keyClick(address, Qt::Key_Return);
  ASSERT_TRUE(Shows(pages.Url("/typed")));
  EXPECT_EQ(reached_the_box.count(), 0);

  address->setText(QStringLiteral("javascript:alert(1)"));
  QTest::keyClick(address, Qt::Key_Enter);
  EXPECT_EQ(Panel5(), QStringLiteral("このアドレスは開けません: javascript:alert(1)"));
  EXPECT_EQ(View()->LocationUrl().toString(), pages.Url("/typed"));
}

TEST_F(BrowserPaneTest, BackAndForwardFollowTheViewAndFailInPanel5WithoutHistory) {
  ShowWith({WithUrl("a", pages.Url("/a")), WithUrl("b", pages.Url("/b"))});
  QToolButton* back = Child<QToolButton>("ToolBack");
  QToolButton* next = Child<QToolButton>("ToolNext");
  EXPECT_TRUE(back->isEnabled());  // as at start, until the view reports
  EXPECT_TRUE(next->isEnabled());
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(Panel5(), QStringLiteral("戻れるページがありません"));

  Select(0);
  ASSERT_TRUE(Shows(pages.Url("/a")));
  Select(1);
  ASSERT_TRUE(Shows(pages.Url("/b")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return back->isEnabled() && !next->isEnabled(); }, kBoundMs));
  QTest::mouseClick(back, Qt::LeftButton);
  ASSERT_TRUE(Shows(pages.Url("/a")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !back->isEnabled() && next->isEnabled(); }, kBoundMs));
  Child<TBrowserPane>("Panel4")->ToolBackClick();  // as a screen reader's action could
  EXPECT_EQ(Panel5(), QStringLiteral("戻れるページがありません"));
  QTest::mouseClick(next, Qt::LeftButton);
  ASSERT_TRUE(Shows(pages.Url("/b")));

  QTest::mouseClick(Child<QToolButton>("ToolHome"), Qt::LeftButton);  // the directory's top page
  EXPECT_TRUE(QTest::qWaitFor([&] { return View()->LocationUrl().toString() ==
                                           QString::fromStdString(server->BaseUrl() + "/"); }, kBoundMs));
}

TEST_F(BrowserPaneTest, ThePanesStatusBarShowsTheLinkUnderThePointer) {
  ShowWith({WithUrl("a", pages.Url("/a"))});
  Select(0);
  ASSERT_TRUE(Shows(pages.Url("/a")));
  QWidget* page = View()->Widget()->focusProxy();
  ASSERT_NE(page, nullptr);
  auto* status = Child<QLabel>("StatusText");
  int moves = 0;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // Over the link, a pixel up or down each time, until the page has the pointer.
    QTest::mouseMove(page, QPoint(20, 30 + moves++ % 2));
    return status->text() == pages.Url("/linked");
  }, kBoundMs)) << status->text().toStdString();
}

// A station's page is a stranger's: nothing it does may hold the window.

TEST_F(BrowserPaneTest, PageDialogsAreDroppedWithALineAndALoopOfThemHoldsNothing) {
  pages.Serve("/dialogs", Html("<script>fetch('/said/' + confirm('sure?') + ',' + prompt('name?', 'x'));"
                               "alert('hello\\nsecond line');</script>"));
  pages.Serve("/alerts", Html("<script>let n = 0; for (;;) alert('again ' + n++);</script>"));
  ShowWith({WithUrl("dialogs", pages.Url("/dialogs")), WithUrl("alerts", pages.Url("/alerts")),
            WithUrl("after", pages.Url("/after"))});
  Select(0);
  ASSERT_TRUE(Shows(pages.Url("/dialogs")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return pages.Requests("/said/false,null") == 1; }, kBoundMs));
  EXPECT_TRUE(PaneSays(QStringLiteral("ページのダイアログを止めました (3 件): hello"))) << PaneStatus().toStdString();

  Select(1);
  const QString looping = QStringLiteral("ページのダイアログを止めました (");
  EXPECT_TRUE(QTest::qWaitFor([&] { return PaneStatus().startsWith(looping) && PaneStatus().endsWith("again 200"); },
                              kBoundMs)) << PaneStatus().toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The window goes on: another station of the same host takes the pane from the loop.
  Select(2);
  EXPECT_TRUE(Shows(pages.Url("/after")));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BrowserPaneTest, APageThatWillNotLeaveIsReplacedWhenThePaneHidesOrAnotherStationIsSelected) {
  // Each page tells the server it still runs, ten times a second.
  pages.Serve("/stay", Html("<p style='height:200px'>stay</p><script>setInterval(() => fetch('/alive/stay'), 100);"
                            "onbeforeunload = e => { e.preventDefault(); return e.returnValue = 'stay'; };</script>"));
  // It runs without end from the moment its server answers: the request waits for the answer.
  pages.Serve("/hang", Html("<script>setInterval(() => fetch('/alive/hang'), 100);"
                            "onload = () => setTimeout(() => { const request = new XMLHttpRequest();"
                            "request.open('GET', '/hanging', false); request.send(); for (;;) {} });</script>"));
  ShowWith({WithUrl("stay", pages.Url("/stay")), WithUrl("hang", pages.Url("/hang")),
            WithUrl("other", pages.Url("/other"))});
  QAction* toggle = Command("ActionBrowserONOFF");
  for (const int page : {0, 1}) {
    const QString alive = page == 0 ? QStringLiteral("/alive/stay") : QStringLiteral("/alive/hang");
    for (const bool hide : {false, true}) {  // another station first: the page is then selected anew
      SCOPED_TRACE(alive.toStdString() + (hide ? " hidden" : " another station"));
      Select(page);
      if (page == 0) {
        ASSERT_TRUE(Shows(pages.Url("/stay")));
        // A page may ask before it goes only once the user has touched it.
        QTest::mouseClick(View()->Widget()->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_TRUE(QTest::qWaitFor([&] { return pages.Requests(alive) >= 3; }, kBoundMs));
      } else {
        const int hangs = pages.Requests("/hanging");
        ASSERT_TRUE(Shows(pages.Url("/hang")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return pages.Requests("/hanging") > hangs; }, kBoundMs));
      }
      if (hide) {
        toggle->trigger();
        EXPECT_TRUE(Shows("about:blank"));
      } else {
        Select(2);
        EXPECT_TRUE(Shows(pages.Url("/other")));
      }
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      if (page == 1) {
        EXPECT_EQ(PaneStatus(), QStringLiteral("応答しないページを終わらせました"));
      }
      // Gone with its document: after one more page, the old one has said nothing more.
      const int said = pages.Requests(alive);
      if (hide) toggle->trigger();
      const int others = pages.Requests("/other");
      Child<TBrowserPane>("Panel4")->Navigate(pages.Url("/other"));
      ASSERT_TRUE(QTest::qWaitFor([&] { return pages.Requests("/other") > others; }, kBoundMs));
      EXPECT_TRUE(Shows(pages.Url("/other")));
      EXPECT_LE(pages.Requests(alive), said + 1);
    }
  }
}

TEST_F(BrowserPaneTest, APageReachesNoAddressButWebOnes) {
  const char* resource = "qrc:/qt-project.org/styles/commonstyle/images/up-16.png";
  ASSERT_TRUE(QFile::exists(QString::fromLatin1(resource).mid(3)));  // the program has it
  pages.Serve("/images", Html("<img src='qrc:/qt-project.org/styles/commonstyle/images/up-16.png' "
                              "onload=\"fetch('/image/loaded')\" onerror=\"fetch('/image/refused')\">"));
  pages.Serve("/files", Html("<img src='file:///etc/hostname' onerror=\"fetch('/file/refused')\">"));
  pages.Serve("/goes", Html("<script>location.href = 'qrc:/qt-project.org/styles/commonstyle/images/up-16.png';"
                            "</script>"));
  ShowWith({WithUrl("images", pages.Url("/images")), WithUrl("files", pages.Url("/files")),
            WithUrl("goes", pages.Url("/goes"))});
  const QString refused = QStringLiteral("このアドレスは開けません: ");
  Select(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return pages.Requests("/image/refused") == 1; }, kBoundMs));
  EXPECT_EQ(pages.Requests("/image/loaded"), 0);
  EXPECT_EQ(PaneStatus(), refused + resource);
  Select(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return pages.Requests("/file/refused") == 1; }, kBoundMs));
  Select(2);
  EXPECT_TRUE(PaneSays(refused + resource)) << PaneStatus().toStdString();
  EXPECT_TRUE(Shows(pages.Url("/goes")));
}

TEST_F(BrowserPaneTest, DownloadsAndPopUpsAreRefusedWithALine) {
  pages.Serve("/file.bin", "binary",
              "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"file.bin\"\r\n");
  pages.Serve("/download", Html("<script>location.href = '/file.bin';</script>"));
  pages.Serve("/pop-up", Html("<script>window.open('/opened');</script>"));
  ShowWith({WithUrl("download", pages.Url("/download")), WithUrl("pop-up", pages.Url("/pop-up"))});
  Select(0);
  EXPECT_TRUE(PaneSays(QStringLiteral("ダウンロードはしません: file.bin"))) << PaneStatus().toStdString();
  EXPECT_EQ(pages.Requests("/file.bin"), 1);
  const auto windows = QApplication::topLevelWidgets().size();
  Select(1);
  EXPECT_TRUE(PaneSays(QStringLiteral("ポップアップは開きません: ") + pages.Url("/opened")))
      << PaneStatus().toStdString();
  EXPECT_TRUE(Shows(pages.Url("/pop-up")));
  EXPECT_EQ(pages.Requests("/opened"), 0);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST_F(BrowserPaneTest, APageThatTakesMoreMemoryThanItsBoundIsEndedWithALine) {
  pages.Serve("/hog", Html("<script>const kept = []; for (;;) kept.push(new Array(1 << 20).fill(kept.length));"
                           "</script>"));
  ShowWith({WithUrl("hog", pages.Url("/hog"))});
  Select(0);
  EXPECT_TRUE(PaneSays(QStringLiteral("ページが異常終了しました (メモリの上限を超えたなど)")))
      << PaneStatus().toStdString();
  EXPECT_TRUE(Shows("about:blank"));
}

// As root the engine has no sandbox: without the user's say in Settings.ini, no page opens.
class BrowserPaneAsRootTest : public BrowserPaneTest {
 protected:
  BrowserPaneAsRootTest() : BrowserPaneTest(false) {}
};

TEST_F(BrowserPaneAsRootTest, AsRootNoPageOpensUnlessSettingsAllowIt) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "for root only";
  }
  ShowWith({WithUrl("a", pages.Url("/a"))});
  Select(0);
  const QString refusal = QStringLiteral(
      "root で動いているため、局のページは開きません（Settings.ini の [Browser] AllowAsRoot=1 で開けます）");
  EXPECT_EQ(PaneStatus(), refusal);
  auto* shown = Child<QLabel>("RootRefusal");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->text(), refusal);
  EXPECT_EQ(View(), nullptr);
  EXPECT_FALSE(EngineLoaded());
  EXPECT_EQ(pages.Requests("/a"), 0);
  EXPECT_EQ(Child<TBrowserPane>("Panel4")->LastNavigation(), pages.Url("/a"));
}

// The help menu's web commands and the addresses they open.
std::vector<std::pair<const char*, QString>> WebCommands(const HeadlineServer& server) {
  const QString base = QString::fromStdString(server.BaseUrl());
  return {{"ActionGotoNetradi", base + "/"},
          {"ActionViewSource", base + "/stats/list.v2.zdat"},
          {"ActionGotoHomepage", QStringLiteral("https://tavimo.invalid/")}};
}

// GIO reads the desktop's folders once for the life of the process; ctest runs each test
// in a process of its own, so each test sets them before the first command.
void UseDesktopFolders(const std::string& folder) {
  for (const char* variable : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
    qputenv(variable, QByteArray::fromStdString(folder));
}

TEST_F(BrowserPaneTest, WithoutABrowserTheWebCommandsSaySoInPanel5) {
  fixtures::TemporaryFolder desktop;
  UseDesktopFolders(desktop.Path());
  ShowWith({Named("a")});
  for (const auto& [name, address] : WebCommands(*server)) {
    Command(name)->trigger();
    EXPECT_TRUE(Panel5().startsWith(QStringLiteral("ブラウザで開けません ("))) << Panel5().toStdString();
    EXPECT_TRUE(Panel5().endsWith(": " + address)) << name << ": " << Panel5().toStdString();
  }
  EXPECT_EQ(View(), nullptr);  // not in the pane
}

// A desktop whose default browser GIO knows, without xdg-utils: a program that notes the
// address it was given, registered as the handler of http and https.
TEST_F(BrowserPaneTest, TheWebCommandsOpenTheirPagesInTheDesktopsDefaultBrowser) {
  fixtures::TemporaryFolder desktop;
  const QString root = QString::fromStdString(desktop.Path());
  const QString opened = root + "/opened";
  const QString browser = root + "/browser";
  auto write = [](const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text.toUtf8());
  };
  write(browser, "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n");
  QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(QDir().mkpath(root + "/applications"));
  write(root + "/applications/test-browser.desktop",
        "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + browser +
            " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
  write(root + "/mimeapps.list",
        "[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n"
        "x-scheme-handler/https=test-browser.desktop\n");
  UseDesktopFolders(desktop.Path());
  qputenv("PATH", QByteArray::fromStdString(desktop.Path()));  // no xdg-open to fall back on
  ShowWith({Named("a")});
  QStringList expected;
  for (const auto& [name, address] : WebCommands(*server)) {
    Command(name)->trigger();
    expected << address;
  }
  EXPECT_EQ(Panel5(), "");
  QStringList lines;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    QFile file(opened);
    if (!file.open(QIODevice::ReadOnly)) return false;
    lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    return lines.size() >= expected.size();
  }, kBoundMs));
  lines.sort();
  expected.sort();
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(View(), nullptr);  // not in the pane
}

}  // namespace
}  // namespace tavimo

